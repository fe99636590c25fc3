// The page quillane.html in Debian's Chromium, headless, driven through its
// DevTools protocol (puppeteer-core, which downloads no browser): the panel,
// the settings reaching the run and the store, the input that ends a run,
// the pace and the frames against the reference files.
//
//   node --test tests/web/page_test.mjs   (QUILLANE_PAGE, QUILLANE_GOLDEN_DIR,
//   QUILLANE_SETTING_TEXTS and QUILLANE_SHOTS say where things are)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

const pagePath = path.resolve(process.env.QUILLANE_PAGE ?? "build/web/quillane.html");
const goldenDir = path.resolve(process.env.QUILLANE_GOLDEN_DIR ?? "tests/golden");
const settingTexts = process.env.QUILLANE_SETTING_TEXTS ?? "build/web/quillane-setting-texts.js";
const render = process.env.QUILLANE_RENDER ?? "build/web/quillane-render.js";
const shots = path.resolve(process.env.QUILLANE_SHOTS ?? "build/web/screenshots");
const pageUrl = "file://" + pagePath;

let browser;
let page;
const pageErrors = [];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const state = () => page.evaluate(() => quillanePage.state());

async function openPage(url = pageUrl) {
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 15000 });
}

// Sets a control as the user would: the value, then its input event.
async function setControl(name, value) {
  await page.evaluate((name, value) => {
    const control = document.querySelector(`[data-setting="${name}"]`);
    if (control.type === "checkbox") control.checked = value !== 0;
    else control.value = String(value);
    control.dispatchEvent(new Event("input", { bubbles: true }));
  }, name, value);
}

const controlValue = (name) =>
  page.evaluate((name) => {
    const control = document.querySelector(`[data-setting="${name}"]`);
    return control.type === "checkbox" ? (control.checked ? 1 : 0) : Number(control.value);
  }, name);

async function startRun() {
  await page.click("#start");
  assert.equal((await state()).running, true, "Start starts a run");
  await page.waitForFunction(() => quillanePage.state().framesPresented >= 1, { timeout: 5000 });
}

async function endRunByKey() {
  await page.keyboard.press("KeyQ");
  await page.waitForFunction(() => !quillanePage.state().running, { timeout: 5000 });
}

// The lit pixels' bounding box on the mode's screen (the canvas).
const litBox = () =>
  page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const { data, width, height } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    let left = width, right = -1, top = height, bottom = -1;
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const i = (y * width + x) * 4;
        if (data[i] | data[i + 1] | data[i + 2]) {
          left = Math.min(left, x); right = Math.max(right, x);
          top = Math.min(top, y); bottom = Math.max(bottom, y);
        }
      }
    return { width: right - left + 1, height: bottom - top + 1, screen: [width, height] };
  });

// A reference file's run on the page with the reference clock: its frames'
// hashes compared, and the pace measured over its first five seconds.
async function runReference(name, settings) {
  const lines = fs.readFileSync(path.join(goldenDir, name), "utf8").trimEnd().split("\n");
  return runAgainst(lines.slice(1), settings);
}

async function runAgainst(expected, settings) {
  await page.click("#reset");
  for (const [setting, value] of Object.entries(settings)) await setControl(setting, value);
  await page.evaluate((count) => quillanePage.useTestClock(1000000000, 60, count), expected.length);
  await startRun();
  const first = await state();
  const t0 = Date.now();
  await sleep(5000);
  const frames = (await state()).framesPresented - first.framesPresented;
  const seconds = (Date.now() - t0) / 1000;
  await page.waitForFunction((n) => quillanePage.state().framesPresented >= n, { timeout: 60000 }, expected.length);
  await endRunByKey();
  const log = (await page.evaluate(() => quillanePage.frameLog())).trimEnd().split("\n");
  await page.evaluate(() => quillanePage.useTestClock(0, 60, 0));
  return { expected, log, first, fps: frames / seconds };
}

function compareFrames(name, result) {
  assert.equal(result.log.length, result.expected.length, `${name}: frames logged`);
  for (let i = 0; i < result.expected.length; ++i)
    assert.equal(result.log[i], result.expected[i], `${name}: frame ${i + 1}`);
}

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  const args = ["--disable-gpu", "--window-size=1920,1080", "--hide-scrollbars"];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium", headless: "new", args,
    defaultViewport: { width: 1920, height: 1080 },
  });
  page = await browser.newPage();
  page.on("pageerror", (error) => pageErrors.push(error.message));
  await openPage();
  await page.evaluate(() => localStorage.clear());
  await openPage();
});

after(async () => {
  if (browser) await browser.close();
});

test("the panel lists every setting of the table, with its range and default", async () => {
  const rows = execFileSync("node", [settingTexts, "table"]).toString().trimEnd().split("\n")
    .map((line) => line.split("\t"));
  const controls = await page.evaluate(() =>
    Array.from(document.querySelectorAll("[data-setting]"), (c) => ({
      name: c.dataset.setting, type: c.type, min: c.min, max: c.max, step: c.step,
      value: c.type === "checkbox" ? (c.checked ? "1" : "0") : c.value,
      options: c.options ? Array.from(c.options, (o) => o.textContent) : null,
      label: (c.labels[0] ? c.labels[0].textContent : "").trim(),
    })));
  assert.deepEqual(controls.map((c) => c.name), rows.map((r) => r[0]));
  for (const [name, kind, defaultValue, minimum, maximum, step] of rows) {
    const control = controls.find((c) => c.name === name);
    assert.ok(control.label.length > 0, `${name} has a label`);
    assert.equal(control.value, defaultValue, `${name}'s default`);
    if (kind === "number") assert.deepEqual([control.type, control.min, control.max, control.step],
                                            ["range", minimum, maximum, step], name);
    if (kind === "flag") assert.equal(control.type, "checkbox", name);
    if (kind === "mode") assert.deepEqual(control.options, ["320x240x32", "640x480x32", "800x600x32", "640x480x16"]);
  }
  assert.equal(new Set(controls.map((c) => c.label)).size, controls.length, "labels differ");
  const box = await page.$eval("#panel", (p) => { const r = p.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  // Without the capture beyond the viewport, which overrides the window's
  // metrics for a moment: a full-screen request after it can leave headless
  // Chromium with no animation frames.
  await page.screenshot({ path: path.join(shots, "panel.png"), captureBeyondViewport: false,
                          clip: { x: box[0], y: box[1], width: box[2], height: box[3] } });
});

test("a key ends the run and shows the panel again", async () => {
  await startRun();
  assert.equal((await state()).running, true);
  assert.equal(await page.$eval("#panel", (p) => p.hidden), true);
  await endRunByKey();
  assert.equal(await page.$eval("#panel", (p) => p.hidden), false);
  // Started from the keyboard, Enter and space end it too, and do not
  // press Start again.
  for (const key of ["Enter", "Space"]) {
    await page.focus("#start");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => quillanePage.state().running && quillanePage.state().framesPresented >= 5,
                               { timeout: 5000 });
    await page.keyboard.press(key);
    await sleep(300);
    assert.equal((await state()).running, false, key);
    assert.equal(await page.$eval("#panel", (p) => p.hidden), false, key);
  }
});

test("leaving full screen ends the run, and the last run's leaving does not end the next", async () => {
  await startRun();
  await page.waitForFunction(() => quillanePage.state().fullscreen, { timeout: 5000 });
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => !quillanePage.state().running, { timeout: 2000 });
  // The end of the last run's full screen, told after the next run has
  // started and before it is full screen, as when Start is pressed again at
  // once after a key.
  await page.waitForFunction(() => !document.fullscreenElement, { timeout: 2000 });
  await page.evaluate(() => {
    document.getElementById("start").click();
    document.dispatchEvent(new Event("fullscreenchange"));
  });
  await sleep(300);
  assert.equal((await state()).running, true, "the new run goes on");
  await endRunByKey();
});

test("a pointer move of three pixels ends the run, one of two does not", async () => {
  await page.mouse.move(900, 500);
  await startRun();
  await page.mouse.move(900, 500);
  await page.mouse.move(902, 498);
  await page.mouse.move(900, 500);
  await page.mouse.move(900, 502);
  const frames = (await state()).framesPresented;
  await page.waitForFunction((n) => quillanePage.state().framesPresented > n + 10, {}, frames);
  assert.equal((await state()).running, true, "two pixels leave it running");
  await page.mouse.move(903, 502);
  await page.waitForFunction(() => !quillanePage.state().running, { timeout: 2000 });
  assert.equal(await page.$eval("#panel", (p) => p.hidden), false);
});

test("the page hidden ends the run", async (t) => {
  await startRun();
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await page.evaluate(() => document.visibilityState);
  await page.bringToFront();
  await other.close();
  if (hidden !== "hidden") {
    await endRunByKey();
    t.skip("this Chromium keeps a background tab visible");
    return;
  }
  await page.waitForFunction(() => !quillanePage.state().running, { timeout: 2000 });
});

test("Start pressed again at once after a key runs one frame a slot, not two", async () => {
  await startRun();
  await page.waitForFunction(() => quillanePage.state().framesPresented >= 2, { timeout: 5000 });
  // The key and Start in one task, before the frame already asked for comes.
  await page.evaluate(() => {
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "q" }));
    document.getElementById("start").click();
  });
  const calls = await page.evaluate(() => new Promise((resolve) => {
    const frame = Module._quillaneFrame;
    let count = 0;
    Module._quillaneFrame = (now) => { ++count; return frame(now); };
    setTimeout(() => { Module._quillaneFrame = frame; resolve(count); }, 1000);
  }));
  assert.ok((await state()).running);
  assert.ok(calls >= 50 && calls <= 70, `${calls} frame calls in a second`);
  await endRunByKey();
});

test("Zoom reaches the run: a smaller figure at 30 than at 100", async () => {
  const boxes = {};
  for (const zoom of [30, 100]) {
    await setControl("Zoom", zoom);
    await startRun();
    await sleep(400);
    boxes[zoom] = await litBox();
    if (zoom === 30) await page.screenshot({ path: path.join(shots, "zoom-30.png") });
    await endRunByKey();
  }
  const [screenWidth, screenHeight] = boxes[100].screen;
  assert.ok(boxes[30].width <= Math.floor(screenWidth * 0.3) && boxes[30].height <= Math.floor(screenHeight * 0.3),
            `Zoom 30 fits 30 % of the screen: ${JSON.stringify(boxes[30])}`);
  assert.ok(boxes[100].width > 2 * boxes[30].width && boxes[100].height > 2 * boxes[30].height,
            `Zoom 100 is larger: ${JSON.stringify(boxes)}`);
  await page.click("#reset");
});

test("the default run's frames are the reference frames, at 60 a second at 1920x1080", async () => {
  const result = await runReference("default.txt", {});
  compareFrames("default.txt", result);
  console.log(`default.txt: ${result.log.length} frames reproduced; ${result.fps.toFixed(2)} frames a second`);
  assert.ok(Math.abs(result.fps - 60) < 1, `60 frames a second, not ${result.fps}`);
  assert.deepEqual(result.first.screen, [640, 480]);
});

test("the 16-bit run's frames are the reference frames", async () => {
  const result = await runReference("lit16.txt", { Res: 3 });
  compareFrames("lit16.txt", result);
  console.log(`lit16.txt: ${result.log.length} frames reproduced; ${result.fps.toFixed(2)} frames a second`);
  await page.click("#reset");
});

test("a run in colour with other settings draws quillane-render's frames", async () => {
  const settings = { Res: 0, Zoom: 100, Quality: 100, LifeTimeOneFig: 100, Brightness: 120,
                     IntensityDeformation: 10, on3D: 0, onColor: 1 };
  const args = Object.entries(settings).flatMap(([name, value]) => ["--set", `${name}=${value}`]);
  const expected = execFileSync("node", [render, ...args, "--frames", "360", "--hash"]).toString().trimEnd().split("\n");
  assert.equal(expected.length, 360);
  const result = await runAgainst(expected, settings);
  compareFrames("quillane-render " + args.join(" "), result);
  await page.click("#reset");
});

test("the mode's screen is scaled and letterboxed pixel for pixel as the Linux saver shows it", async () => {
  // Window sizes in CSS pixels, with the device pixels per CSS pixel.
  const cases = [[1920, 1080, 0, 1], [1920, 1080, 1, 1], [1920, 1080, 2, 1], [1920, 1080, 3, 1], [1366, 768, 1, 1],
                 [1280, 1024, 0, 1], [960, 540, 1, 2], [1280, 720, 0, 1.5]];
  for (const [cssWidth, cssHeight, res, ratio] of cases) {
    const pageWidth = Math.round(cssWidth * ratio), pageHeight = Math.round(cssHeight * ratio);
    await page.setViewport({ width: cssWidth, height: cssHeight, deviceScaleFactor: ratio });
    await setControl("Res", res);
    await setControl("onColor", 1);
    await startRun();
    await sleep(300);
    // The frames stop after the one already asked for (the page is loaded
    // again afterwards), so that the screenshot shows the canvas as it is.
    await page.evaluate(() => { window.requestAnimationFrame = () => 0; });
    await sleep(100);
    const shot = await page.screenshot({ encoding: "base64" });
    if (cssWidth === 1920 && res === 0) fs.writeFileSync(path.join(shots, "run-320x240.png"), Buffer.from(shot, "base64"));
    // Each device pixel of the screenshot against what the Linux saver's
    // scaler shows there: black outside the letterbox, inside it the screen
    // pixel under the device pixel's centre, the left (upper) one on a border.
    const result = await page.evaluate(async (png) => {
      const canvas = document.getElementById("canvas");
      const { width, height } = canvas;
      const screen = canvas.getContext("2d").getImageData(0, 0, width, height).data;
      const picture = new Image();
      picture.src = "data:image/png;base64," + png;
      await picture.decode();
      const page = document.createElement("canvas");
      page.width = picture.width;
      page.height = picture.height;
      const pageContext = page.getContext("2d");
      pageContext.drawImage(picture, 0, 0);
      const shown = pageContext.getImageData(0, 0, page.width, page.height).data;
      const scale = Math.min(page.width / width, page.height / height);
      const viewWidth = Math.floor(width * scale), viewHeight = Math.floor(height * scale);
      const left = Math.trunc((page.width - viewWidth) / 2), top = Math.trunc((page.height - viewHeight) / 2);
      let differing = 0, lit = 0, first = null;
      for (let y = 0; y < page.height; ++y)
        for (let x = 0; x < page.width; ++x) {
          let want = [0, 0, 0];
          if (x >= left && x < left + viewWidth && y >= top && y < top + viewHeight) {
            const sx = Math.floor(((2 * (x - left) + 1) * width - 1) / (2 * viewWidth));
            const sy = Math.floor(((2 * (y - top) + 1) * height - 1) / (2 * viewHeight));
            const s = (sy * width + sx) * 4;
            want = [screen[s], screen[s + 1], screen[s + 2]];
          }
          const i = (y * page.width + x) * 4;
          lit += want[0] | want[1] | want[2] ? 1 : 0;
          if (shown[i] !== want[0] || shown[i + 1] !== want[1] || shown[i + 2] !== want[2]) {
            ++differing;
            first ??= { x, y, shown: [shown[i], shown[i + 1], shown[i + 2]], want };
          }
        }
      return { differing, lit, first, size: [width, height, page.width, page.height] };
    }, shot);
    const what = `${result.size[0]}x${result.size[1]} on ${result.size[2]}x${result.size[3]}`;
    assert.deepEqual(result.size.slice(2), [pageWidth, pageHeight]);
    assert.ok(result.lit > 1000, `${what}: a figure is shown`);
    assert.equal(result.differing, 0, `${what}: pixels that differ, the first ${JSON.stringify(result.first)}`);
    await endRunByKey();
    await openPage();
  }
  await page.setViewport({ width: 1920, height: 1080 });
  await page.click("#reset");
});

test("the settings survive a reload, values outside their ranges are moved into them", async () => {
  await setControl("Zoom", 30);
  await setControl("onColor", 1);
  await setControl("Res", 2);
  await openPage();
  assert.deepEqual([await controlValue("Zoom"), await controlValue("onColor"), await controlValue("Res")], [30, 1, 2]);
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem("Software\\Quillane")));
  assert.deepEqual(Object.keys(stored).sort(),
                   ["Brightness", "IntensityDeformation", "LifeTimeOneFig", "Quality", "Res", "Zoom", "on3D", "onColor"]);
  assert.equal(stored.Zoom, "30\u0000");
  // A damaged store: values outside their ranges, one too long to read.
  await page.evaluate(() => localStorage.setItem("Software\\Quillane",
    JSON.stringify({ Zoom: "5000\u0000", Quality: "3\u0000", Brightness: "123456", LifeTimeOneFig: "-9\u0000" })));
  await openPage();
  assert.deepEqual([await controlValue("Zoom"), await controlValue("Quality"), await controlValue("Brightness"),
                    await controlValue("LifeTimeOneFig"), await controlValue("onColor")], [100, 10, 250, 100, 0]);
  // An item that is not the store's at all: the defaults, and the run starts.
  await page.evaluate(() => localStorage.setItem("Software\\Quillane", "{Zoom: 30"));
  await openPage();
  assert.deepEqual([await controlValue("Zoom"), await controlValue("Quality")], [80, 40]);
  await startRun();
  await endRunByKey();
  await page.click("#reset");
});

test("a save the browser refuses keeps every stored value and says why", async () => {
  await setControl("Zoom", 50);
  await page.evaluate(() => {
    Storage.prototype.setItem = () => { throw new DOMException("the quota is used up", "QuotaExceededError"); };
  });
  await setControl("Zoom", 70);
  await setControl("Quality", 100);
  const text = await page.$eval("#message", (m) => m.textContent);
  assert.match(text, /QuotaExceededError: the quota is used up/);
  await openPage();
  assert.deepEqual([await controlValue("Zoom"), await controlValue("Quality")], [50, 40]);
  assert.equal(await page.$eval("#message", (m) => m.textContent), "");
  await page.click("#reset");
});

test("the page works from a server as from disk", async () => {
  const body = fs.readFileSync(pagePath);
  const server = http.createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  try {
    await openPage(`http://127.0.0.1:${server.address().port}/quillane.html`);
    await startRun();
    await page.waitForFunction(() => quillanePage.state().framesPresented >= 30, { timeout: 5000 });
    await endRunByKey();
  } finally {
    server.close();
  }
});

test("the page raised no error", () => {
  assert.deepEqual(pageErrors, []);
});
