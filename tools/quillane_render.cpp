// quillane-render: runs the animation headlessly on a simulated clock and
// prints frame hashes, writes PNG frames or a YUV4MPEG2 stream, or measures
// the frame rate.
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/animation_run.h"
#include "app/host_window.h"
#include "platform/headless/headless.h"
#include "tools/image_output.h"
#include "tools/render_options.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Output {
    const RenderOptions* options = nullptr;
    RgbImage rgb;
    Y4mWriter y4m;
    std::string error;
    bool failed = false;
    bool progress = false;
    Clock::time_point started;
    Clock::time_point lastProgress;
};

void outputFrame(const FrameImage& image, int32_t x, int32_t y, void* context)
{
    auto& out = *static_cast<Output*>(context);
    const RenderOptions& options = *out.options;
    const uint64_t frame = headlessRun.framesPresented + 1;
    if (out.failed) {
        hostProcess.running = 0;
        return;
    }
    if (options.hash) {
        const uint64_t hash = fnv1a(image.pixels, frameImageBytes(image));
        std::printf("%llu %016llx\n", static_cast<unsigned long long>(frame), static_cast<unsigned long long>(hash));
    }
    if (!options.pngDirectory.empty() || !options.y4mFile.empty()) {
        const DisplayMode mode = displayModeFor(options.settings.Res);
        const int32_t screenWidth = options.screen ? mode.width : 0;
        const int32_t screenHeight = options.screen ? mode.height : 0;
        toRgb(image, x, y, screenWidth, screenHeight, out.rgb);
        if (!options.pngDirectory.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(frame));
            out.failed = !writePng(options.pngDirectory + name, out.rgb, out.error);
        }
        if (!out.failed && !options.y4mFile.empty())
            out.failed = !writeY4mFrame(out.y4m, out.rgb, out.error);
        if (out.failed)
            hostProcess.running = 0; // the frame in progress is the last
    }
    if (out.progress) {
        const auto now = Clock::now();
        if (now - out.lastProgress >= std::chrono::seconds(1)) {
            out.lastProgress = now;
            std::fprintf(stderr, "\rframe %llu of %llu", static_cast<unsigned long long>(frame),
                         static_cast<unsigned long long>(headlessRun.frameLimit));
        }
    }
}

// The PNG directory exists (made if missing) and takes files.
bool preparePngDirectory(const std::string& directory, std::string& error)
{
#ifdef _WIN32
    mkdir(directory.c_str());
#else
    mkdir(directory.c_str(), 0777);
#endif
    const std::string probe = directory + "/.quillane-write-test";
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) {
        error = "cannot write into directory " + directory;
        return false;
    }
    std::fclose(file);
    std::remove(probe.c_str());
    return true;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "quillane-render: %s\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("%s\n", renderUsage);
        return 0;
    }
    if (!parseRenderOptions(argc, argv, options, error))
        return fail(error + " (see --help)");
    if (!options.pngDirectory.empty() && !preparePngDirectory(options.pngDirectory, error))
        return fail(error);

    Output out;
    out.options = &options;
    if (!options.y4mFile.empty() && !openY4m(out.y4m, options.y4mFile, options.framesPerSecond, out.error))
        return fail(out.error);
    out.progress = isatty(STDERR_FILENO) != 0;
    out.started = out.lastProgress = Clock::now();

    headlessRun.clockBase = options.clockBase;
    headlessRun.framesPerSecond = options.framesPerSecond;
    headlessRun.frameLimit = options.frames;
    headlessRun.present = outputFrame;
    headlessRun.context = &out;
    resetHeadlessRun();

    const bool opened = runAnimation(options.settings);
    const double seconds = std::chrono::duration<double>(Clock::now() - out.started).count();
    if (out.progress && seconds >= 1.0)
        std::fprintf(stderr, "\r\033[K");
    std::fflush(stdout);
    if (!opened) {
        finishY4m(out.y4m, false, error);
        std::string failure = headlessRun.failure;
        if (!failure.empty() && failure.back() == '\n')
            failure.pop_back();
        return fail(failure + ": Res " + std::to_string(options.settings.Res) + " is not a display mode (0 to 3); nothing drawn");
    }
    if (out.failed) {
        finishY4m(out.y4m, false, error);
        return fail(out.error);
    }
    if (!finishY4m(out.y4m, true, error))
        return fail(error);

    const bool measuring = !options.hash && options.pngDirectory.empty() && options.y4mFile.empty();
    if (measuring) {
        const auto frames = static_cast<double>(headlessRun.framesPresented);
        std::fprintf(stderr, "%llu frames in %.3f s: %.1f frames per second, %.1f us per frame\n",
                     static_cast<unsigned long long>(headlessRun.framesPresented), seconds,
                     seconds > 0 ? frames / seconds : 0.0, frames > 0 ? seconds * 1e6 / frames : 0.0);
    }
    return 0;
}
