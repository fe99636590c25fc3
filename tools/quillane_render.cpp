// quillane-render: runs the animation headlessly on a simulated clock and
// prints frame hashes, writes PNG frames, stills, a contact sheet of the
// presets or a YUV4MPEG2 stream, or measures the frame rate.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#endif

#include "app/animation.h"
#include "app/animation_run.h"
#include "app/host_window.h"
#include "core/morph.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "tools/contact_sheet.h"
#include "tools/image_output.h"
#include "tools/poster.h"
#include "tools/render_options.h"
#include "tools/render_progress.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Output {
    const RenderOptions* options = nullptr;
    // The screen the pictures are placed on (the mode's, or --size).
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    RgbImage rgb;
    Y4mWriter y4m;
    std::string error;
    bool failed = false;
    RenderProgress progress;
};

// A failed output ends the run: the frame in progress is the last.
void stopRun(Output& out, const std::string& error)
{
    out.failed = true;
    out.error = error;
    endHostRun();
}

std::string pngName(const RenderOptions& options, uint64_t frame)
{
    char name[40];
    if (options.preset >= 0)
        std::snprintf(name, sizeof name, "/preset-%02d.png", static_cast<int>(options.preset));
    else
        std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(frame));
    return options.pngDirectory + name;
}

void outputFrame(const FrameImage& image, int32_t x, int32_t y, void* context)
{
    auto& out = *static_cast<Output*>(context);
    const RenderOptions& options = *out.options;
    const uint64_t frame = headlessRun.framesPresented + 1;
    if (out.failed) {
        endHostRun();
        return;
    }
    if (options.hash) {
        const uint64_t hash = fnv1a(image.pixels, frameImageBytes(image));
        if (std::printf("%llu %016llx\n", static_cast<unsigned long long>(frame),
                        static_cast<unsigned long long>(hash)) < 0) {
            stopRun(out, writeFailure("standard output", errno));
            return;
        }
    }
    if (!options.pngDirectory.empty() || !options.y4mFile.empty()) {
        const int32_t screenWidth = options.screen ? out.screenWidth : 0;
        const int32_t screenHeight = options.screen ? out.screenHeight : 0;
        toRgb(image, x, y, screenWidth, screenHeight, out.rgb);
        std::string error;
        if (!options.pngDirectory.empty() &&
            !writePng(pngName(options, frame), out.rgb,
                      reproducingArguments(options, out.screenWidth, out.screenHeight, frame), error)) {
            stopRun(out, error);
            return;
        }
        if (!options.y4mFile.empty() && !writeY4mFrame(out.y4m, out.rgb, error)) {
            stopRun(out, error);
            return;
        }
    }
    const uint64_t first = options.frame != 0 ? options.frame : 1;
    showProgress(out.progress, "frames drawn", frame - first + 1, headlessRun.frameLimit - first + 1, nullptr);
}

int makeDirectory(const std::string& path)
{
#ifdef _WIN32
    return mkdir(path.c_str());
#else
    return mkdir(path.c_str(), 0777);
#endif
}

// The PNG directory exists (made, with the directories above it, where
// missing) and takes files.
bool preparePngDirectory(const std::string& directory, std::string& error)
{
    for (size_t slash = directory.find('/', 1); slash != std::string::npos; slash = directory.find('/', slash + 1))
        if (directory[slash - 1] != '/')
            makeDirectory(directory.substr(0, slash));
    makeDirectory(directory);
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        access(directory.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write into directory " + directory;
        return false;
    }
    return true;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "quillane-render: %s\n", oneLine(message).c_str());
    return 2;
}

// The standard streams are open: one that was closed is taken by /dev/null,
// so that no file the run opens takes its number. False when standard
// output was closed.
bool holdStandardStreams()
{
    bool outputOpen = true;
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        outputOpen = outputOpen && fd != 1;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
#endif
    return outputOpen;
}

// Standard output took everything written to it.
bool flushStandardOutput(std::string& error)
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error = writeFailure("standard output", errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

void reportPoints(uint64_t done, uint64_t total, void* context)
{
    showProgress(static_cast<Output*>(context)->progress, "points plotted", done, total, "tone mapping");
}

// The picture at (x, y) of a black screen.
void placeOnScreen(const RgbImage& picture, int32_t x, int32_t y, int32_t screenWidth, int32_t screenHeight,
                   RgbImage& screen)
{
    screen.width = screenWidth;
    screen.height = screenHeight;
    screen.rgb.assign(static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight) * 3, 0);
    for (int32_t row = 0; row < picture.height; ++row) {
        const int32_t onScreen = row + y;
        if (onScreen < 0 || onScreen >= screenHeight)
            continue;
        for (int32_t column = 0; column < picture.width; ++column) {
            const int32_t across = column + x;
            if (across >= 0 && across < screenWidth)
                std::memcpy(&screen.rgb[(static_cast<size_t>(onScreen) * screenWidth + across) * 3],
                            &picture.rgb[(static_cast<size_t>(row) * picture.width + column) * 3], 3);
        }
    }
}

// The frame the animation stands at drawn as a poster, framed as the frame's
// own passes frame it, and written as its PNG; the run ends with it.
void writePoster(Animation& animation, const RenderOptions& options, Output& out, uint64_t frame)
{
    const MorphState& state = animation.morph;
    Figure figure;
    blendFigures(figure, state.previous, state.target, state.t);
    RandomSource random;
    Bounds bounds;
    measureBounds(figure, animation.settings, random, bounds);
    std::string error;
    RgbImage& picture = out.rgb;
    if (!drawPoster(figure, bounds, animation.colourSigns, animation.settings, animation.pictureWidth,
                    animation.pictureHeight, options.points, PosterProgress{reportPoints, &out}, picture, error)) {
        stopRun(out, error);
        return;
    }
    RgbImage screen;
    if (options.screen)
        placeOnScreen(picture, animation.pictureX, animation.pictureY, out.screenWidth, out.screenHeight, screen);
    if (!writePng(pngName(options, frame), options.screen ? screen : picture,
                  reproducingArguments(options, out.screenWidth, out.screenHeight, frame), error)) {
        stopRun(out, error);
    }
}

// Draws a run on a screen of the given size, of the mode's bits per pixel,
// the same frames the mode's own screen shows: the same clock and
// figures, each picture Zoom % of the screen's largest area of the mode's
// shape, centred (a poster instead of the one frame of --poster). Frames
// before the first wanted
// are counted and their figures advanced without being drawn. False, as the
// run refuses it, for the mode of a Res outside the table.
bool runOnScreen(const RenderOptions& options, Output& out)
{
    const DisplayMode mode{static_cast<int16_t>(out.screenWidth), static_cast<int16_t>(out.screenHeight),
                           displayModeFor(options.settings.Res).bitsPerPixel};
    if (!openDisplayInMode(mode))
        return false;
    Animation animation;
    startAnimation(animation, options.settings, mode.width, mode.height, mode.bitsPerPixel, calendarSeedClock(),
                   renderPictureShape(options));
    animation.present = PresentStep{[](const FrameImage& image, int32_t x, int32_t y, void*) {
                                        presentPicture(image, nullptr, x, y);
                                    },
                                    nullptr};
    const uint64_t first = options.frame != 0 ? options.frame : 1;
    const uint64_t last = options.poster ? first : headlessRun.frameLimit;
    if (options.preset >= 0)
        animation.morph.previous = animation.morph.target = FigurePresets[options.preset];
    for (uint64_t frame = 1; frame <= last && !out.failed; ++frame) {
        if (frame < first) {
            ++headlessRun.framesPresented; // as presenting it would count it
            skipAnimationFrame(animation);
            if (frame % 4096 == 0) // a skip is cheap beside reading the clock
                showProgress(out.progress, "frames skipped", frame, first - 1, "1 frame to draw");
        } else if (options.poster) {
            writePoster(animation, options, out, frame);
        } else {
            drawAnimationFrame(animation);
        }
    }
    endAnimation(animation);
    closeDisplay();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool outputOpen = holdStandardStreams();
#ifndef _WIN32
    // A reader that goes away fails the next write (EPIPE), which ends the
    // run with its message, instead of killing the process unheard.
    signal(SIGPIPE, SIG_IGN);
#endif
    removeTemporariesOnSignals();
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(argc, argv, options, error))
        return fail(error + " (see --help)");
    if (options.help || options.version) {
        const char* answer = options.help ? renderUsage : "quillane-render " QUILLANE_VERSION;
        if (!outputOpen || std::printf("%s\n", answer) < 0 || !flushStandardOutput(error))
            return fail(outputOpen ? error : "standard output is closed");
        return 0;
    }
    if (!outputOpen && (options.hash || options.y4mFile == "-"))
        return fail("standard output is closed");

    const DisplayMode modeOfRes = displayModeFor(options.settings.Res);
    const bool onScreen = options.screenWidth > 0 || options.frame != 0 || options.preset >= 0;
    Output out;
    out.options = &options;
    out.screenWidth = options.screenWidth > 0 ? options.screenWidth : modeOfRes.width;
    out.screenHeight = options.screenHeight > 0 ? options.screenHeight : modeOfRes.height;
    // A Res outside the table fails as the display fails to open it.
    if (modeOfRes.bitsPerPixel != 0) {
        const std::string fault = pictureFault(options, out.screenWidth, out.screenHeight);
        if (!fault.empty())
            return fail(fault + "; nothing drawn");
    }
    if (options.poster) {
        const ScreenArea area = shapedArea(out.screenWidth, out.screenHeight, renderPictureShape(options));
        const int32_t width = pictureSide(options.settings.Zoom, area.width);
        const int32_t height = pictureSide(options.settings.Zoom, area.height);
        if (static_cast<int64_t>(width) * height > posterPixelLimit)
            return fail("a " + std::to_string(width) + "x" + std::to_string(height) + " poster is more than " +
                        std::to_string(posterPixelLimit) + " pixels (8192x8192); nothing drawn");
        if (options.points == 0)
            options.points = defaultPosterPoints(width, height);
    }
    if (!options.contactSheet.empty()) {
        if (modeOfRes.bitsPerPixel == 0)
            return fail("Res " + std::to_string(options.settings.Res) + " is not a display mode (0 to 3); nothing drawn");
        headlessRun.clockBase = options.clockBase;
        headlessRun.framesPerSecond = options.framesPerSecond;
        if (!writeContactSheet(options, out.screenWidth, out.screenHeight, error))
            return fail(error);
        return 0;
    }
    if (!options.pngDirectory.empty() && !preparePngDirectory(options.pngDirectory, error))
        return fail(error);
    if (!options.y4mFile.empty() && !openY4m(out.y4m, options.y4mFile, options.framesPerSecond, error))
        return fail(error);
    startProgress(out.progress, isatty(STDERR_FILENO) != 0);

    headlessRun.clockBase = options.clockBase;
    headlessRun.framesPerSecond = options.framesPerSecond;
    headlessRun.frameLimit = options.frame != 0 ? options.frame : options.preset >= 0 ? 1 : options.frames;
    headlessRun.present = outputFrame;
    headlessRun.context = &out;
    resetHeadlessRun();
    startHostProcess(headlessHostWindow());

    const bool opened = onScreen ? runOnScreen(options, out) : runAnimation(options.settings);
    const double seconds = std::chrono::duration<double>(Clock::now() - out.progress.started).count();
    endProgress(out.progress);
    if (!opened) {
        finishY4m(out.y4m, false, error);
        std::string failure = headlessRun.failure;
        if (!failure.empty() && failure.back() == '\n')
            failure.pop_back();
        return fail(failure + ": Res " + std::to_string(options.settings.Res) + " is not a display mode (0 to 3); nothing drawn");
    }
    if (!out.failed && options.hash && !flushStandardOutput(error))
        stopRun(out, error);
    if (out.failed) {
        finishY4m(out.y4m, false, error);
        return fail(out.error);
    }
    if (!finishY4m(out.y4m, true, error))
        return fail(error);

    const bool measuring = !options.hash && options.pngDirectory.empty() && options.y4mFile.empty();
    if (measuring) {
        // Frames before --frame are counted but not drawn.
        const uint64_t drawn = headlessRun.framesPresented - (options.frame != 0 ? options.frame - 1 : 0);
        const auto frames = static_cast<double>(drawn);
        std::fprintf(stderr, "%llu frames in %.3f s: %.1f frames per second, %.1f us per frame\n",
                     static_cast<unsigned long long>(drawn), seconds,
                     seconds > 0 ? frames / seconds : 0.0, frames > 0 ? seconds * 1e6 / frames : 0.0);
    }
    return 0;
}
