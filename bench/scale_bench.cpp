// The Linux display's nearest-neighbour scaler: the default picture (Zoom 80)
// of each mode on 1920x1080 and 3840x2160 screens, letterboxed, and on a
// screen of the mode's own size (shown 1:1), redrawn
// where it changed between two painted frames of a morph (found by
// comparing pictures, and from the painter's lists), and redrawn whole
// (as after a new window surface).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "app/animation_run.h"
#include "core/figure.h"
#include "core/frame_image.h"
#include "core/frame_painter.h"
#include "core/morph.h"
#include "core/random_source.h"
#include "core/settings.h"
#include "platform/linux/nearest_scale.h"

namespace {

struct ScaleCase {
    int16_t res;
    int32_t screenWidth, screenHeight;
};

constexpr ScaleCase scaleCases[] = {
    {0, 1920, 1080}, {1, 1920, 1080}, {2, 1920, 1080}, {3, 1920, 1080},
    {0, 3840, 2160}, {1, 3840, 2160}, {2, 3840, 2160}, {3, 3840, 2160},
    {0, 320, 240},   {1, 640, 480},   {2, 800, 600},   {3, 640, 480}, // shown 1:1
};

struct Scene {
    ScaledView scaled;
    FrameImage frames[2];
    // The painter's lists of what changed: frames[i] painted after frames[1 - i].
    std::vector<int32_t> cleared[2], written[2];
    ShownPicture shown;
    std::vector<uint32_t> page;
    int32_t pictureX = 0, pictureY = 0, pitch = 0;
};

// Two painted frames of successive presets, and the view the display
// would letterbox.
Scene makeScene(const ScaleCase& c)
{
    Settings settings;
    settings.Res = c.res;
    const DisplayMode mode = displayModeFor(c.res);
    const int32_t w = settings.Zoom * mode.width / 100, h = settings.Zoom * mode.height / 100;
    Scene s;
    s.pictureX = (mode.width - w) / 2;
    s.pictureY = (mode.height - h) / 2;
    makeScaledView(s.scaled, mode.width, mode.height,
                   letterbox(c.screenWidth, c.screenHeight, mode.width, mode.height));
    // Two frames in a row of a morph from the first preset to the second,
    // painted by one painter in turn, with the lists it gives each.
    FrameImage painted = allocateFrameImage(w, h, mode.bitsPerPixel);
    FramePainter painter = makeFramePainter(painted, settings);
    RandomSource random;
    Bounds bounds;
    for (int k = 0; k < 4; ++k) {
        const int i = k & 1;
        Figure figure;
        blendFigures(figure, FigurePresets[0], FigurePresets[1], 0.3f + 0.015f * static_cast<float>(i));
        paintFrame(painter, figure, settings, ColourSigns{}, random, bounds, painted);
        if (k < 2)
            s.frames[i] = allocateFrameImage(w, h, mode.bitsPerPixel);
        std::copy_n(static_cast<const unsigned char*>(painted.pixels), frameImageBytes(painted),
                    static_cast<unsigned char*>(s.frames[i].pixels));
        const PictureChanges& c = painted.changes;
        s.cleared[i].assign(c.cleared, c.cleared + c.clearedCount);
        s.written[i].assign(c.written, c.written + c.writtenCount);
    }
    freeFramePainter(painter);
    freeFrameImage(painted);
    makeShownPicture(s.shown, s.frames[0]);
    s.page.assign(static_cast<size_t>(c.screenWidth) * c.screenHeight, 0);
    s.pitch = c.screenWidth * 4;
    return s;
}

void freeScene(Scene& s)
{
    for (FrameImage& f : s.frames)
        freeFrameImage(f);
    freeShownPicture(s.shown);
}

void setScaleLabel(benchmark::State& state, const ScaleCase& c, const Scene& s)
{
    const DisplayMode mode = displayModeFor(c.res);
    char label[80];
    std::snprintf(label, sizeof label, "%dx%dx%d on %dx%d (view %dx%d)", mode.width, mode.height,
                  mode.bitsPerPixel, c.screenWidth, c.screenHeight, s.scaled.view.width, s.scaled.view.height);
    state.SetLabel(label);
}

// Frames of two different figures one after the other: what changed.
void scaleChanges(benchmark::State& state)
{
    const ScaleCase& c = scaleCases[state.range(0)];
    Scene s = makeScene(c);
    ChangedRects changed;
    int64_t frame = 0;
    for (auto _ : state) {
        redrawChangedPicture(s.scaled, s.frames[frame++ & 1], s.pictureX, s.pictureY, s.shown, s.page.data(),
                             s.pitch, changed);
        benchmark::DoNotOptimize(s.page.data());
    }
    setScaleLabel(state, c, s);
    freeScene(s);
}

// The same frames, each with the painter's lists of the pixels it changed.
void scaleListedChanges(benchmark::State& state)
{
    const ScaleCase& c = scaleCases[state.range(0)];
    Scene s = makeScene(c);
    ChangedRects changed;
    uint32_t serial = 0;
    for (int i = 0; i < 2; ++i)
        s.frames[i].changes = {0,
                               true,
                               s.cleared[i].data(),
                               static_cast<int32_t>(s.cleared[i].size()),
                               s.written[i].data(),
                               static_cast<int32_t>(s.written[i].size())};
    for (auto _ : state) {
        FrameImage& frame = s.frames[++serial & 1];
        frame.changes.serial = serial;
        redrawChangedPicture(s.scaled, frame, s.pictureX, s.pictureY, s.shown, s.page.data(), s.pitch, changed);
        benchmark::DoNotOptimize(s.page.data());
    }
    setScaleLabel(state, c, s);
    freeScene(s);
}

// The whole picture scaled every time.
void scaleWhole(benchmark::State& state)
{
    const ScaleCase& c = scaleCases[state.range(0)];
    Scene s = makeScene(c);
    ChangedRects changed;
    for (auto _ : state) {
        s.shown.valid = false;
        redrawChangedPicture(s.scaled, s.frames[0], s.pictureX, s.pictureY, s.shown, s.page.data(), s.pitch,
                             changed);
        benchmark::DoNotOptimize(s.page.data());
    }
    setScaleLabel(state, c, s);
    freeScene(s);
}

void allScaleCases(benchmark::internal::Benchmark* b)
{
    b->DenseRange(0, static_cast<int>(std::size(scaleCases)) - 1)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(scaleChanges)->Apply(allScaleCases);
BENCHMARK(scaleListedChanges)->Apply(allScaleCases);
BENCHMARK(scaleWhole)->Apply(allScaleCases);

BENCHMARK_MAIN();
