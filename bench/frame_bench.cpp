// Frame costs: the straightforward two passes of a frame (bounds, plotting,
// clearing the whole picture), single passes, and whole headless runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "core/figure.h"
#include "core/frame_image.h"
#include "core/frame_painter.h"
#include "core/plot.h"
#include "app/animation_run.h"
#include "core/random_source.h"
#include "core/settings.h"
#include "platform/headless/headless.h"

namespace {

struct FrameCase {
    int16_t res;
    int16_t quality;
    uint8_t lit;
};

// Quality 40 at 640 x 480 x 32, Quality 100 at 800 x 600 x 32, and the
// 16-bit mode at Quality 40; Zoom 80 and lighting on in all three.
constexpr FrameCase frameCases[] = {
    {1, 40, 1},
    {2, 100, 1},
    {3, 40, 1},
};

// What a benchmark's engine calls read and write.
struct Engine {
    Settings settings;
    RandomSource random;
    Bounds bounds;
    ColourSigns colourSigns;
};

Engine applyCase(const FrameCase& c)
{
    Engine engine;
    engine.settings.Res = c.res;
    engine.settings.Quality = c.quality;
    engine.settings.on3D = c.lit;
    return engine;
}

FrameImage caseImage(const Settings& settings)
{
    const DisplayMode mode = displayModeFor(settings.Res);
    return allocateFrameImage(settings.Zoom * mode.width / 100, settings.Zoom * mode.height / 100, mode.bitsPerPixel);
}

void setLabel(benchmark::State& state, const Settings& settings)
{
    const DisplayMode mode = displayModeFor(settings.Res);
    char label[64];
    std::snprintf(label, sizeof label, "Q%d %dx%dx%d%s", settings.Quality, mode.width, mode.height,
                  mode.bitsPerPixel, settings.on3D ? " lit" : "");
    state.SetLabel(label);
}

// Time per frame and per point (seconds, shown with an SI prefix).
void setFrameCounters(benchmark::State& state, int64_t pointsPerFrame)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["point"] = benchmark::Counter(frames * static_cast<double>(pointsPerFrame),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The frames of a benchmark cycle through the presets, so no two
// consecutive figures are the same.
const Figure& benchFigure(int64_t frame) { return FigurePresets[frame % presetCount]; }

void referenceFrame(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    FrameImage image = caseImage(settings);
    int64_t frame = 0;
    for (auto _ : state) {
        const Figure& figure = benchFigure(frame++);
        measureBounds(figure, settings, random, bounds);
        plotFigure(figure, settings, bounds, colourSigns, random, image);
        benchmark::DoNotOptimize(image.pixels);
        clearFrameImage(image);
    }
    setLabel(state, settings);
    setFrameCounters(state, passPointCount(settings));
    freeFrameImage(image);
}

// The fast path for frames that all differ (every second frame of a run
// repeats the one before; the whole runs below show that).
void fastFrame(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    FrameImage image = caseImage(settings);
    FramePainter painter = makeFramePainter(image, settings);
    int64_t frame = 0;
    for (auto _ : state) {
        paintFrame(painter, benchFigure(frame++), settings, colourSigns, random, bounds, image);
        benchmark::DoNotOptimize(image.pixels);
    }
    setLabel(state, settings);
    setFrameCounters(state, passPointCount(settings));
    freeFramePainter(painter);
    freeFrameImage(image);
}

// The parts of the fast path: the one chaos-game pass into the trace, and
// the plotting from the trace with the clearing of what it wrote.
void fastTracePass(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    PointTrace trace = allocatePointTrace(passPointCount(settings));
    int64_t frame = 0;
    for (auto _ : state) {
        tracePoints(benchFigure(frame++), settings, random, bounds, trace);
        benchmark::DoNotOptimize(trace.points);
    }
    setLabel(state, settings);
    setFrameCounters(state, passPointCount(settings));
    freePointTrace(trace);
}

void fastPlotFromTrace(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    FrameImage image = caseImage(settings);
    FramePainter painter = makeFramePainter(image, settings);
    PointTrace traces[presetCount];
    Bounds figureBounds[presetCount];
    for (int i = 0; i < presetCount; ++i) {
        traces[i] = allocatePointTrace(passPointCount(settings));
        tracePoints(FigurePresets[i], settings, random, bounds, traces[i]);
        figureBounds[i] = bounds;
    }
    int64_t frame = 0;
    for (auto _ : state) {
        const int64_t i = frame++ % presetCount;
        bounds = figureBounds[i];
        clearWrittenPixels(image, painter.written);
        plotTrace(traces[i], painter.lighting, settings, bounds, colourSigns, image, painter.written);
        benchmark::DoNotOptimize(image.pixels);
    }
    setLabel(state, settings);
    setFrameCounters(state, passPointCount(settings));
    for (PointTrace& trace : traces)
        freePointTrace(trace);
    freeFramePainter(painter);
    freeFrameImage(image);
}

// One plotting pass alone: the chaos game with the points written, as the
// measure of what a whole frame should not exceed.
void referencePlotPass(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    FrameImage image = caseImage(settings);
    Bounds figureBounds[presetCount];
    for (int i = 0; i < presetCount; ++i) {
        measureBounds(FigurePresets[i], settings, random, bounds);
        figureBounds[i] = bounds;
    }
    int64_t frame = 0;
    for (auto _ : state) {
        bounds = figureBounds[frame % presetCount];
        plotFigure(benchFigure(frame++), settings, bounds, colourSigns, random, image);
        benchmark::DoNotOptimize(image.pixels);
    }
    setLabel(state, settings);
    setFrameCounters(state, passPointCount(settings));
    freeFrameImage(image);
}

void referenceBoundsPass(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    int64_t frame = 0;
    for (auto _ : state) {
        measureBounds(benchFigure(frame++), settings, random, bounds);
        benchmark::DoNotOptimize(bounds);
    }
    setLabel(state, settings);
    setFrameCounters(state, passPointCount(settings));
}

void clearPicture(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    FrameImage image = caseImage(settings);
    for (auto _ : state) {
        clearFrameImage(image);
        benchmark::ClobberMemory();
    }
    setLabel(state, settings);
    setFrameCounters(state, passPointCount(settings));
    freeFrameImage(image);
}

// A whole run of 700 frames (two new figures, at frames 302 and 603) on the
// headless platform; the counters give the cost of one frame.
constexpr uint64_t runFrames = 700;

void headlessRunFrames(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    headlessRun = HeadlessRun{};
    headlessRun.frameLimit = runFrames;
    for (auto _ : state) {
        resetHeadlessRun();
        runAnimation(settings);
    }
    setLabel(state, settings);
    const auto frames = static_cast<double>(state.iterations()) * runFrames;
    state.counters["frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["point"] = benchmark::Counter(frames * static_cast<double>(passPointCount(settings)),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void allCases(benchmark::internal::Benchmark* b)
{
    b->DenseRange(0, static_cast<int>(std::size(frameCases)) - 1)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(referenceFrame)->Apply(allCases);
BENCHMARK(fastFrame)->Apply(allCases);
BENCHMARK(fastTracePass)->Apply(allCases);
BENCHMARK(fastPlotFromTrace)->Apply(allCases);
BENCHMARK(referencePlotPass)->Apply(allCases);
BENCHMARK(referenceBoundsPass)->Apply(allCases);
BENCHMARK(clearPicture)->Apply(allCases);
BENCHMARK(headlessRunFrames)->Apply(allCases)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
