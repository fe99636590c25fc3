// The page's cost in Debian's Chromium, headless: for each display mode, the
// time from the click on Start to the first picture, the frames a second,
// and the CPU time per frame of the browser's processes (all of them, and
// by kind: the page's renderer, the GPU process, the browser) and of the
// page's own animation-frame callbacks (its script and WebAssembly), over
// a few seconds of a run with the default settings.
//
//   node bench/page_frame_cost.mjs [build/web/quillane.html] [seconds] [WIDTHxHEIGHT]
//
// Uses puppeteer-core from tests/web (npm ci there first).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

const pagePath = path.resolve(process.argv[2] ?? "build/web/quillane.html");
const seconds = Number(process.argv[3] ?? 5);
const [width, height] = (process.argv[4] ?? "1920x1080").split("x").map(Number);
const tick = 1000 / Number(execFileSync("getconf", ["CLK_TCK"]).toString());
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// CPU milliseconds so far of the browser's processes, by kind.
function cpuByKind(root) {
  const processes = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, "utf8");
      processes.set(Number(entry), { ppid: Number(fields[1]), ms: (Number(fields[11]) + Number(fields[12])) * tick,
                                     kind: (cmdline.match(/--type=([a-z-]+)/) ?? [0, "browser"])[1] });
    } catch { /* gone meanwhile */ }
  }
  const kinds = { all: 0 };
  for (const [pid, info] of processes) {
    let p = pid;
    while (p && p !== root && processes.has(p)) p = processes.get(p).ppid;
    if (p !== root) continue;
    kinds.all += info.ms;
    kinds[info.kind] = (kinds[info.kind] ?? 0) + info.ms;
  }
  return kinds;
}

const args = ["--disable-gpu", `--window-size=${width},${height}`, "--hide-scrollbars"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: "new", args,
                                         defaultViewport: { width, height } });
try {
  const page = await browser.newPage();
  for (const [res, mode] of ["320x240x32", "640x480x32", "800x600x32", "640x480x16"].entries()) {
    await page.goto("file://" + pagePath);
    await page.waitForSelector('body[data-ready="1"]');
    await page.evaluate(() => localStorage.clear());
    await page.evaluate((res) => {
      const control = document.querySelector('[data-setting="Res"]');
      control.value = String(res);
      control.dispatchEvent(new Event("input"));
      // The page's own time in its animation-frame callbacks.
      window.callbackTime = 0;
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => ask((now) => {
        const start = performance.now();
        callback(now);
        window.callbackTime += performance.now() - start;
      });
    }, res);
    await page.click("#start");
    await sleep(1000);
    const before = cpuByKind(browser.process().pid);
    const first = await page.evaluate(() => [quillanePage.state(), window.callbackTime]);
    const started = Date.now();
    await sleep(seconds * 1000);
    const after = cpuByKind(browser.process().pid);
    const last = await page.evaluate(() => [quillanePage.state(), window.callbackTime]);
    const elapsed = (Date.now() - started) / 1000;
    const frames = last[0].framesPresented - first[0].framesPresented;
    const per = (kind) => (((after[kind] ?? 0) - (before[kind] ?? 0)) / frames).toFixed(2);
    console.log(`${mode} on ${width}x${height}: first picture ${first[0].firstPictureMs.toFixed(1)} ms after Start, ` +
                `${(frames / elapsed).toFixed(2)} frames a second; ms of CPU per frame: browser ${per("all")} ` +
                `(renderer ${per("renderer")}, GPU process ${per("gpu-process")}, browser process ${per("browser")}), ` +
                `the page's callbacks ${((last[1] - first[1]) / frames).toFixed(3)}`);
    await page.keyboard.press("KeyQ");
  }
} finally {
  await browser.close();
}
