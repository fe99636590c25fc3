#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (fuzz/corpus/<target>/) from the
edge cases of the settings text, the store, plotting and start-up.

    python3 fuzz/make_seeds.py [--check] [--out DIR] [QUILLANE_SETTING_TEXTS]

The settings' stored names, defaults, ranges and the order in which the store
reads them come from the settings table, as `quillane-setting-texts table`
prints it (every Linux build makes that tool; without an argument the
release build's, build/release/quillane-setting-texts, is used). The seeds
are checked in: run this by hand after changing the settings table or a
target's input, and commit what it writes. --check writes nothing and fails,
naming them, while any checked-in seed is not what this script makes (the
test fuzz.seeds); --out writes the seeds below DIR instead. Seeds that this
script does not make (regressions kept from fuzzing) are left alone."""
import argparse
import collections
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


class Provider:
    """Builds an input the way FuzzedDataProvider takes it apart: integers
    from the end, byte runs from the front."""

    def __init__(self):
        self.front = bytearray()
        self.back = []  # bytes in the order they are consumed from the end

    def integral(self, value, low, high):
        span = high - low
        raw = value - low
        count = (span.bit_length() + 7) // 8
        for shift in reversed(range(count)):
            self.back.append((raw >> (8 * shift)) & 0xFF)

    def u8(self, value):
        self.integral(value, 0, 255)

    def i16(self, value):
        self.integral(value, -32768, 32767)

    def u32(self, value):
        self.integral(value, 0, 0xFFFFFFFF)

    def data(self, blob):
        self.front += blob

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


ROOT = os.path.join(HERE, "corpus")
CHECK = False
STALE = []


def write(target, name, blob):
    path = os.path.join(ROOT, target, name)
    if CHECK:
        try:
            with open(path, "rb") as f:
                same = f.read() == blob
        except OSError:
            same = False
        if not same:
            STALE.append(os.path.join(target, name))
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(blob)


Setting = collections.namedtuple("Setting", "name kind default minimum maximum step load_position save_position")


def settings_table(tool):
    """The rows of the settings table, in its order."""
    try:
        text = subprocess.run([tool, "table"], check=True, stdout=subprocess.PIPE, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit("make_seeds: cannot read the settings table from %s (%s); build it with "
                 "cmake --build --preset release --target quillane-setting-texts" % (tool, error))
    rows = []
    for line in text.splitlines():
        fields = line.split("\t")
        if len(fields) != len(Setting._fields):
            sys.exit("make_seeds: %s table: not a row of the settings table: %r" % (tool, line))
        rows.append(Setting(fields[0], fields[1], *(int(field) for field in fields[2:])))
    if sorted(row.load_position for row in rows) != list(range(len(rows))):
        sys.exit("make_seeds: %s table: the load positions are not 0 to %d" % (tool, len(rows) - 1))
    return rows


def load_order(table):
    """The settings in the order in which the store reads them."""
    return sorted(table, key=lambda setting: setting.load_position)


def setting_text_seeds(table):
    names = [setting.name for setting in load_order(table)]
    cases = {
        "quality-five-digits-no-nul": ("Quality", b"12345"),
        "quality-wraps": ("Quality", b"99999"),
        "quality-six-bytes": ("Quality", b"12345\0"),
        "zoom-dword-300": ("Zoom", b"\x2c\x01\x00\x00"),
        "zoom-150": ("Zoom", b"150\0"),
        "leading-white-space": ("Brightness", b" \t\n\v\f\r7"),
        "plus-sign": ("LifeTimeOneFig", b"+500\0"),
        "minus-one": ("Res", b"-1\0"),
        "letters": ("IntensityDeformation", b"abc\0"),
        "digits-then-letters": ("Zoom", b"42px\0"),
        "on3d-two": ("on3D", b"2\0"),
        "oncolor-no-digits": ("onColor", b"on\0"),
        "sign-alone": ("Quality", b"-"),
        "empty": ("Quality", b""),
        "nul-first": ("Zoom", b"\0" + b"99"),
        "int-overflow": ("Res", b"4294967297"),
        "int-min": ("Res", b"-2147483648"),
        "unknown-name": (None, b"40\0"),
    }
    for name, (setting, text) in cases.items():
        # The target picks the name by the first byte: the load order, then
        # one that is not a setting's.
        index = names.index(setting) if setting else len(names)
        write("setting-text", name, bytes([index]) + text)


# Entry kinds of the store target, in its order.
FILE, DIRECTORY, DANGLING, LOOP, FIFO, UNREADABLE, LINK_TO_FILE, NO_PERMISSION, MISSING = range(9)
KEY_DIRECTORY, KEY_LINK, KEY_FILE, KEY_DANGLING, KEY_FIFO, KEY_MISSING, SOFTWARE_IS_FILE = range(7)
# What .current is: none (the older form), a generation, and the odd ones.
(NO_POINTER, GENERATION, LINKED_GENERATION, MISSING_GENERATION, FOREIGN_POINTER, POINTER_FILE,
 POINTER_DIRECTORY, POINTER_LOOP) = range(8)


def store_layout(key, values, pointer=NO_POINTER, links=True, save=False):
    p = Provider()
    p.integral(key, 0, 6)
    p.integral(pointer, 0, 7)
    if key in (KEY_DIRECTORY, KEY_LINK):
        for kind, content in values:
            p.integral(kind, 0, 8)
            if kind in (FILE, LINK_TO_FILE, NO_PERMISSION):
                p.u8(len(content))
                p.data(content)
            if pointer != NO_POINTER:
                p.u8(1 if links else 0)
    p.u8(1 if save else 0)
    return p.bytes()


def store_load_seeds(table):
    # One entry per setting, in the order the store reads them.
    order = load_order(table)
    position = {setting.name: i for i, setting in enumerate(order)}
    defaults = [(FILE, b"%d\0" % setting.default) for setting in order]
    write("store-load", "defaults", store_layout(KEY_DIRECTORY, defaults))
    some = [(MISSING, b"")] * len(order)
    some[position["Zoom"]] = (FILE, b"150\0")
    write("store-load", "only-zoom", store_layout(KEY_DIRECTORY, some))
    long_quality = list(defaults)
    long_quality[position["Quality"]] = (FILE, b"12345\0")
    long_quality[position["IntensityDeformation"]] = (FILE, b"7\0")
    long_quality[position["Res"]] = (FILE, b"-1\0")
    write("store-load", "quality-too-long", store_layout(KEY_DIRECTORY, long_quality))
    no_nul = [(FILE, b"12345")] * len(order)
    write("store-load", "five-digits-no-nul", store_layout(KEY_LINK, no_nul))
    # Every kind of entry once, in the first places; the rest hold defaults.
    odd = [(DIRECTORY, b""), (DANGLING, b""), (LOOP, b""), (FIFO, b""), (UNREADABLE, b""),
           (LINK_TO_FILE, b"90\0"), (NO_PERMISSION, b"20\0"), (FILE, b"\x2c\x01\x00\x00")]
    every_kind = odd[:len(order)] + defaults[len(odd):]
    write("store-load", "every-kind", store_layout(KEY_DIRECTORY, every_kind))
    for name, key in (("key-is-file", KEY_FILE), ("key-dangling", KEY_DANGLING), ("key-fifo", KEY_FIFO),
                      ("key-missing", KEY_MISSING), ("software-is-file", SOFTWARE_IS_FILE)):
        write("store-load", name, store_layout(key, [], save=True))
    # The older form saved over (moved into a generation), and generations.
    write("store-load", "older-form-saved", store_layout(KEY_DIRECTORY, every_kind, save=True))
    write("store-load", "generation", store_layout(KEY_DIRECTORY, long_quality, GENERATION, save=True))
    write("store-load", "generation-every-kind",
          store_layout(KEY_LINK, every_kind, GENERATION, links=False, save=True))
    for name, pointer in (("pointer-to-a-linked-generation", LINKED_GENERATION),
                          ("pointer-to-a-missing-generation", MISSING_GENERATION),
                          ("pointer-foreign", FOREIGN_POINTER), ("pointer-is-file", POINTER_FILE),
                          ("pointer-is-directory", POINTER_DIRECTORY), ("pointer-loops", POINTER_LOOP)):
        write("store-load", name, store_layout(KEY_DIRECTORY, defaults, pointer, save=True))


def float_bits(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


PRESET0 = [0, 0, 0, 0.16, 0, 0, 0.01, 0.85, 0.04, -0.04, 0.85, 0, 1.6, 0.85,
           0.2, -0.26, 0.23, 0.22, 0, 1.6, 0.07, -0.15, 0.28, 0.26, 0.24, 0, 0.44, 0.07]


def plot_input(width, height, depth_index, quality, brightness, on3d, oncolor, signs, values=None, preset=None):
    p = Provider()
    p.i16(width)
    p.i16(height)
    p.integral(depth_index, 0, 4)
    p.integral(quality, -4, 30)
    p.i16(brightness)
    p.u8(on3d)
    p.u8(oncolor)
    for sign in signs:
        p.i16(sign)
    if preset is not None:
        p.u8(1)
        p.integral(preset, 0, 16)
        p.integral(len(values or []), 0, 6)
        for index, value in values or []:
            p.integral(index, 0, 27)
            p.u32(value)
    else:
        p.u8(0)
        for value in values:
            p.u32(value)
    return p.bytes()


def plot_seeds():
    grey = (1, 1, 1)
    fern = [float_bits(v) for v in PRESET0]
    write("plot", "fern-512x384-lit", plot_input(512, 384, 0, 10, 250, 1, 0, grey, fern))
    write("plot", "fern-41x31-lit-wraps", plot_input(41, 31, 0, 10, 250, 1, 0, grey, fern))
    write("plot", "fern-16bit-240-black", plot_input(512, 384, 1, 10, 240, 0, 0, grey, fern))
    write("plot", "colour-signs", plot_input(256, 192, 0, 10, 250, 0, 1, (-1, 1, 1), preset=2, values=[]))
    write("plot", "quality-zero", plot_input(64, 48, 0, 0, 250, 1, 0, grey, preset=5, values=[]))
    write("plot", "quality-negative", plot_input(64, 48, 0, -4, 250, 1, 0, grey, preset=5, values=[]))
    write("plot", "all-zero-figure", plot_input(64, 48, 0, 10, 250, 1, 0, grey, [0] * 28))
    nan = 0x7FC00000
    inf = 0x7F800000
    write("plot", "nan-translation", plot_input(64, 48, 0, 10, 250, 1, 0, grey, preset=0, values=[(11, nan)]))
    write("plot", "infinite-weight", plot_input(64, 48, 0, 10, 250, 1, 0, grey, preset=1, values=[(6, inf)]))
    write("plot", "expanding-map", plot_input(64, 48, 0, 10, 250, 1, 0, grey, preset=2,
                                              values=[(7, float_bits(3.0)), (10, float_bits(3.0))]))
    write("plot", "one-pixel-lit", plot_input(1, 1, 0, 10, 250, 1, 0, grey, preset=3, values=[]))
    write("plot", "wide-and-flat", plot_input(32767, 2, 1, 10, 250, 1, 0, grey, preset=4, values=[]))
    write("plot", "negative-size", plot_input(-640, 480, 0, 10, 250, 1, 0, grey, preset=6, values=[]))
    write("plot", "zero-width", plot_input(0, 480, 1, 10, 250, 1, 0, grey, preset=7, values=[]))
    write("plot", "odd-signs-and-brightness", plot_input(100, 75, 0, 30, -32768, 255, 255, (-32768, 32767, 0),
                                                         preset=16, values=[]))


def paint_input(width, height, depth_index, quality, brightness, on3d, oncolor, frames):
    """frames: a list of (kind, detail) with kind "repeat", "raw" (28 values),
    or "preset" (index, [(value index, bits)])."""
    p = Provider()
    p.i16(width)
    p.i16(height)
    p.integral(depth_index, 0, 3)
    p.integral(quality, -4, 30)
    p.i16(brightness)
    p.u8(on3d)
    p.u8(oncolor)
    p.integral(len(frames), 1, 6)
    for kind, detail in frames:
        if kind == "repeat":
            p.integral(0, 0, 3)
        elif kind == "raw":
            p.integral(1, 0, 3)
            for value in detail:
                p.u32(value)
        else:
            index, changes = detail
            p.integral(2, 0, 3)
            p.u8(0)  # from a preset, not the last figure
            p.integral(index, 0, 16)
            p.integral(len(changes), 0, 4)
            for value_index, bits in changes:
                p.integral(value_index, 0, 27)
                p.u32(bits)
        p.integral(1, 0, 7)   # colour signs kept
        p.integral(1, 0, 15)  # settings kept
        p.u32(12345)          # generator state before the frame
        p.u32(678)            # and before the reference
    return p.bytes()


def paint_seeds():
    fern = [float_bits(v) for v in PRESET0]
    write("paint-frame", "fern-then-repeat", paint_input(256, 192, 0, 10, 250, 1, 0,
                                                         [("raw", fern), ("repeat", None), ("preset", (2, []))]))
    write("paint-frame", "lit-16bit", paint_input(256, 192, 1, 20, 250, 1, 0, [("preset", (i, [])) for i in (3, 9, 15)]))
    write("paint-frame", "wrapping-lighting", paint_input(41, 31, 0, 10, 250, 1, 0, [("raw", fern), ("preset", (11, []))]))
    write("paint-frame", "nan-weight", paint_input(64, 48, 0, 10, 250, 1, 0,
                                                   [("preset", (0, [(6, 0x7FC00000)])), ("repeat", None)]))
    write("paint-frame", "infinite-translation", paint_input(64, 48, 1, 10, 240, 0, 0,
                                                             [("preset", (4, [(4, 0x7F800000)]))]))
    write("paint-frame", "no-picture", paint_input(0, 48, 0, 10, 250, 1, 0, [("preset", (5, [])), ("repeat", None)]))
    write("paint-frame", "wide-and-flat", paint_input(32767, 2, 0, 10, 250, 1, 0, [("preset", (6, []))]))
    write("paint-frame", "no-points", paint_input(64, 48, 0, 0, 250, 1, 0, [("preset", (7, [])), ("preset", (8, []))]))


def numeric_settings(table):
    """The settings with a scroll bar, in the table's order."""
    return [setting for setting in table if setting.kind == "number"]


def dialog_input(table, loaded, res, lit, colour, steps):
    """loaded: a value for each numeric setting; steps: ("scroll", bar, or
    the number of bars for none, code 0/1), ("command", index into OK,
    Cancel, mail, web, unused, 0), ("choose", selection, lighting?, checked),
    ("store fails", on?)."""
    bars = len(numeric_settings(table))
    last_mode = next(setting.maximum for setting in table if setting.kind == "mode")
    assert len(loaded) == bars
    p = Provider()
    for value in loaded:
        p.i16(value)
    p.i16(res)
    p.u8(lit)
    p.u8(colour)
    for step in steps:
        if step[0] == "scroll":
            p.integral(0, 0, 5)
            p.integral(step[1], 0, bars)
            if step[1] == bars:
                p.integral(12345, -(1 << 63), (1 << 63) - 1)
            p.u8(1)
            p.integral(step[2], 0, 1)
            p.integral(0, 0, 0xFFFF)
        elif step[0] == "command":
            p.integral(2, 0, 5)
            p.u8(1)
            p.integral(step[1], 0, 5)
        elif step[0] == "store fails":
            p.integral(5, 0, 5)
            p.u8(1 if step[1] else 0)
        else:
            p.integral(3, 0, 5)
            p.integral(step[1], -1, last_mode)
            p.u8(1 if step[2] else 0)
            p.u8(step[3])
    return p.bytes()


# Values between the steps of the scroll bars; any other numeric setting
# starts one above its minimum.
OFF_THE_GRID = {"Quality": 43, "Zoom": 15, "LifeTimeOneFig": 301, "Brightness": 15, "IntensityDeformation": 7}


def dialog_seeds(table):
    numbers = numeric_settings(table)
    bars = range(len(numbers))
    defaults = tuple(setting.default for setting in numbers)
    up = [("scroll", bar, 1) for bar in bars for _ in range(3)]
    down = [("scroll", bar, 0) for bar in bars for _ in range(3)]

    def dialog(name, loaded, res, lit, colour, steps):
        write("settings-dialog", name, dialog_input(table, loaded, res, lit, colour, steps))

    dialog("steps-up-then-ok", defaults, 1, 1, 0, up + [("command", 0)])
    dialog("steps-down-then-cancel", defaults, 1, 1, 0, down + [("command", 1)])
    # At the maximum, one step up; at the minimum, one step down; by turns.
    dialog("at-the-limits", tuple(s.minimum if i % 2 else s.maximum for i, s in enumerate(numbers)), 3, 0, 1,
           [("scroll", bar, 0 if bar % 2 else 1) for bar in bars] + [("command", 0)])
    dialog("off-the-grid", tuple(OFF_THE_GRID.get(s.name, s.minimum + 1) for s in numbers), 0, 1, 1,
           [("scroll", 0, 1)] * 20 + [("command", 0)])
    dialog("invalid-res-then-ok", defaults, 7, 1, 0, [("command", 0)])
    dialog("choices-then-ok", defaults, 1, 1, 0, [("choose", 2, True, 0), ("choose", 3, False, 1), ("command", 0)])
    dialog("links-and-no-bar", defaults, 1, 1, 0,
           [("command", 2), ("command", 3), ("scroll", len(numbers), 1), ("command", 4), ("command", 1)])
    dialog("ok-fails-then-cancel", defaults, 1, 1, 0,
           up[:3] + [("store fails", True), ("command", 0), ("command", 0), ("command", 1)])
    dialog("ok-fails-then-saves", defaults, 1, 1, 0,
           [("store fails", True), ("command", 0), ("choose", 0, False, 1), ("store fails", False), ("command", 0)])


def run_mode_seeds():
    texts = [b"/s", b"/S", b"-s", b"xs", b"/c", b"/C", b"-c", b"", b"S", b"/p 1234", b"/a", b"/sx",
             b"/c:1234", b"s\0c", b"\xff\xfe", b" /s"]
    for i, text in enumerate(texts):
        # Runs of 1 to 3 frames with the stored Res now and then.
        answers = ((i % 3) + 1) << 4 | (8 if i % 2 else 0)
        res = i % 6
        safe = "".join(chr(c) if chr(c).isascii() and chr(c).isalnum() else "_" for c in text) or "empty"
        write("run-mode", "%02d-%s" % (i, safe), bytes([answers, res]) + text)
    for answers, name in ((1, "other-instance"), (2, "no-window"), (4, "taskbar-foreground"),
                          (8 | 0x10, "stored-res")):
        write("run-mode", name, bytes([answers, 5]) + b"/s")


def main():
    global ROOT, CHECK
    arguments = argparse.ArgumentParser(description="Writes the seeds of the fuzz targets.")
    arguments.add_argument("tool", nargs="?", default=os.path.join(HERE, "..", "build", "release",
                                                                   "quillane-setting-texts"),
                           help="quillane-setting-texts (default: the release build's)")
    arguments.add_argument("--check", action="store_true", help="write nothing; fail while a seed differs")
    arguments.add_argument("--out", help="write the seeds below this directory instead of fuzz/corpus")
    options = arguments.parse_args()
    CHECK = options.check
    if options.out:
        ROOT = options.out
    table = settings_table(options.tool)
    setting_text_seeds(table)
    store_load_seeds(table)
    plot_seeds()
    paint_seeds()
    dialog_seeds(table)
    run_mode_seeds()
    if CHECK:
        if STALE:
            sys.exit("make_seeds: these seeds in fuzz/corpus are not what fuzz/make_seeds.py makes from the settings "
                     "table: %s; write them again with python3 fuzz/make_seeds.py %s" % (" ".join(STALE), options.tool))
        print("ok: the seeds in fuzz/corpus are what fuzz/make_seeds.py makes")
    else:
        print("seeds written to", ROOT, file=sys.stderr)


main()
