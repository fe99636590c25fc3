#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (fuzz/corpus/<target>/) from the
edge cases of the settings text, the store, plotting and start-up. The seeds
are checked in; run this again only to change them."""
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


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


def write(target, name, blob):
    directory = os.path.join(ROOT, target)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(blob)


LOAD_ORDER = ["LifeTimeOneFig", "Zoom", "Quality", "Brightness", "IntensityDeformation", "Res", "on3D", "onColor"]


def setting_text_seeds():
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
        index = LOAD_ORDER.index(setting) if setting else 8
        write("setting-text", name, bytes([index]) + text)


# Entry kinds of the store target, in its order.
FILE, DIRECTORY, DANGLING, LOOP, FIFO, UNREADABLE, LINK_TO_FILE, NO_PERMISSION, MISSING = range(9)
KEY_DIRECTORY, KEY_LINK, KEY_FILE, KEY_DANGLING, KEY_FIFO, KEY_MISSING, SOFTWARE_IS_FILE = range(7)


def store_layout(key, values):
    p = Provider()
    p.integral(key, 0, 6)
    if key in (KEY_DIRECTORY, KEY_LINK):
        for kind, content in values:
            p.integral(kind, 0, 8)
            if kind in (FILE, LINK_TO_FILE, NO_PERMISSION):
                p.u8(len(content))
                p.data(content)
    return p.bytes()


def store_load_seeds():
    defaults = [(FILE, t) for t in (b"300\0", b"80\0", b"40\0", b"250\0", b"5\0", b"1\0", b"1\0", b"0\0")]
    write("store-load", "defaults", store_layout(KEY_DIRECTORY, defaults))
    some = [(MISSING, b"")] * 8
    some[1] = (FILE, b"150\0")
    write("store-load", "only-zoom", store_layout(KEY_DIRECTORY, some))
    long_quality = list(defaults)
    long_quality[2] = (FILE, b"12345\0")
    long_quality[4] = (FILE, b"7\0")
    long_quality[5] = (FILE, b"-1\0")
    write("store-load", "quality-too-long", store_layout(KEY_DIRECTORY, long_quality))
    no_nul = [(FILE, b"12345")] * 8
    write("store-load", "five-digits-no-nul", store_layout(KEY_LINK, no_nul))
    odd = [(DIRECTORY, b""), (DANGLING, b""), (LOOP, b""), (FIFO, b""), (UNREADABLE, b""),
           (LINK_TO_FILE, b"90\0"), (NO_PERMISSION, b"20\0"), (FILE, b"\x2c\x01\x00\x00")]
    write("store-load", "every-kind", store_layout(KEY_DIRECTORY, odd))
    for name, key in (("key-is-file", KEY_FILE), ("key-dangling", KEY_DANGLING), ("key-fifo", KEY_FIFO),
                      ("key-missing", KEY_MISSING), ("software-is-file", SOFTWARE_IS_FILE)):
        write("store-load", name, store_layout(key, []))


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


def dialog_input(loaded, res, lit, colour, steps):
    """steps: ("scroll", bar 0-4 or 5 for none, code 0/1), ("command", index
    into OK, Cancel, mail, web, unused, 0), ("choose", selection, lighting?, checked),
    ("store fails", on?)."""
    p = Provider()
    for value in loaded:
        p.i16(value)
    p.i16(res)
    p.u8(lit)
    p.u8(colour)
    for step in steps:
        if step[0] == "scroll":
            p.integral(0, 0, 5)
            p.integral(step[1], 0, 5)
            if step[1] == 5:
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
            p.integral(step[1], -1, 3)
            p.u8(1 if step[2] else 0)
            p.u8(step[3])
    return p.bytes()


def dialog_seeds():
    defaults = (40, 80, 300, 250, 5)
    up = [("scroll", bar, 1) for bar in range(5) for _ in range(3)]
    down = [("scroll", bar, 0) for bar in range(5) for _ in range(3)]
    write("settings-dialog", "steps-up-then-ok", dialog_input(defaults, 1, 1, 0, up + [("command", 0)]))
    write("settings-dialog", "steps-down-then-cancel", dialog_input(defaults, 1, 1, 0, down + [("command", 1)]))
    write("settings-dialog", "at-the-limits", dialog_input((100, 10, 800, 10, 10), 3, 0, 1,
                                                           [("scroll", 0, 1), ("scroll", 1, 0), ("scroll", 2, 1),
                                                            ("scroll", 3, 0), ("scroll", 4, 1), ("command", 0)]))
    write("settings-dialog", "off-the-grid", dialog_input((43, 15, 301, 15, 7), 0, 1, 1,
                                                          [("scroll", 0, 1)] * 20 + [("command", 0)]))
    write("settings-dialog", "invalid-res-then-ok", dialog_input(defaults, 7, 1, 0, [("command", 0)]))
    write("settings-dialog", "choices-then-ok", dialog_input(defaults, 1, 1, 0,
                                                             [("choose", 2, True, 0), ("choose", 3, False, 1),
                                                              ("command", 0)]))
    write("settings-dialog", "links-and-no-bar", dialog_input(defaults, 1, 1, 0,
                                                              [("command", 2), ("command", 3), ("scroll", 5, 1),
                                                               ("command", 4), ("command", 1)]))
    write("settings-dialog", "ok-fails-then-cancel", dialog_input(defaults, 1, 1, 0,
                                                                  up[:3] + [("store fails", True), ("command", 0),
                                                                            ("command", 0), ("command", 1)]))
    write("settings-dialog", "ok-fails-then-saves", dialog_input(defaults, 1, 1, 0,
                                                                 [("store fails", True), ("command", 0),
                                                                  ("choose", 0, False, 1), ("store fails", False),
                                                                  ("command", 0)]))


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


setting_text_seeds()
store_load_seeds()
plot_seeds()
paint_seeds()
dialog_seeds()
run_mode_seeds()
print("seeds written to", ROOT, file=sys.stderr)
