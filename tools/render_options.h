// The command line of quillane-render.
#pragma once
#include <cstdint>
#include <string>

#include "app/animation.h"
#include "core/settings.h"

// The largest side, in pixels, of a picture or a screen the renderer draws:
// a 16384 x 16384 screen at 32 bits takes 1 GiB.
constexpr int32_t renderSideLimit = 16384;
// The most points a poster takes.
constexpr uint64_t posterPointLimit = 1000000000000ull;

struct RenderOptions {
    Settings settings;
    uint32_t clockBase = 1000000000u;
    uint32_t framesPerSecond = 60;
    uint64_t frames = 0;
    bool framesGiven = false;
    bool hash = false;
    std::string pngDirectory;
    std::string y4mFile;
    bool screen = false;
    // --size: the screen the picture is placed on, instead of the mode's.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // --frame: only this frame of the run (from 1) is drawn; 0: every frame.
    uint64_t frame = 0;
    // --preset: one picture of that preset, undeformed; -1: none.
    int32_t preset = -1;
    std::string contactSheet;
    // --poster: the still in the poster look, of --points points (0: as many
    // as its size needs, posterPointsPerPixel a pixel).
    bool poster = false;
    uint64_t points = 0;
    // --help or --version anywhere: that answer and nothing else.
    bool help = false;
    bool version = false;
};

constexpr const char* renderUsage =
    "usage: quillane-render [--set NAME=VALUE]... [--clock C] [--fps F] [--size WxH]\n"
    "                       (--frames N | --frame N | --preset K) [--hash] [--png DIR] [--y4m FILE|-] [--screen]\n"
    "       quillane-render [--set NAME=VALUE]... [--clock C] [--fps F] [--size WxH]\n"
    "                       (--frame N | --preset K) --poster [--points N] --png DIR [--screen]\n"
    "       quillane-render [--set NAME=VALUE]... [--clock C] [--size WxH] --contact-sheet FILE.png\n"
    "       quillane-render --help | --version";

// The text with every control character (a line end among them) shown as
// \xNN, so that a message quoting arguments or file names stays one line.
std::string oneLine(const std::string& text);

// Fills options from argv; on a fault returns false with a one-line message.
// A --help or --version among the options (not as another's value) is all
// that is taken, whatever else is there.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error);

// The shape the pictures keep: the display mode's when --size gives a screen
// of its own, none on the mode's own screen.
PictureShape renderPictureShape(const RenderOptions& options);

// Why the picture the run would draw on that screen cannot be drawn (a side
// of 0 or less, or more than renderSideLimit, as the sides would be before
// they are kept in 16 bits); empty when it can.
std::string pictureFault(const RenderOptions& options, int32_t screenWidth, int32_t screenHeight);

// The arguments that draw again what options draw, without the outputs (the
// screen size always given, a frame of a run named with --frame, a poster's
// points when they are known): what a PNG carries so that it can be made
// again.
std::string reproducingArguments(const RenderOptions& options, int32_t screenWidth, int32_t screenHeight,
                                 uint64_t frame);
