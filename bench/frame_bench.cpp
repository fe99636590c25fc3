// Frame costs: the straightforward two passes of a frame (bounds, plotting,
// clearing the whole picture), single passes, and whole headless runs.
//
// Beside the time per point, each frame benchmark gives the cost in cycles
// (from a chain of dependent one-cycle additions timed in the same process
// right after it) and as a multiple of the chaos game's own floor: the
// chain of one point's steps, each waiting on the last (float to double,
// multiply, add, add, to float, for x and y, over the four maps as the
// figure chooses them), timed alone in the same process. "x floor" is the
// number to compare from machine to machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "core/figure.h"
#include "core/frame_image.h"
#include "core/frame_painter.h"
#include "core/plot.h"
#include "app/animation_run.h"
#include "app/host_window.h"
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
// 16-bit mode at Quality 40; Zoom 80 and lighting on in all three. The
// whole frames also run every mode at Quality 40 and 100, lit and flat.
constexpr FrameCase frameCases[] = {
    {1, 40, 1}, {2, 100, 1}, {3, 40, 1},
    {0, 40, 1}, {0, 40, 0}, {0, 100, 1}, {0, 100, 0}, {1, 40, 0}, {1, 100, 1}, {1, 100, 0},
    {2, 40, 1}, {2, 40, 0}, {2, 100, 0}, {3, 40, 0}, {3, 100, 1}, {3, 100, 0},
};
constexpr int mainCaseCount = 3;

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

using Clock = std::chrono::steady_clock;

double nanosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The fastest of several timings of f, in nanoseconds: what is left when
// the other work of a shared machine interrupts the least.
template <typename F>
double fastestOf(F f)
{
    double best = 1e300;
    for (int run = 0; run < 7; ++run) {
        const Clock::time_point start = Clock::now();
        f();
        best = std::min(best, nanosecondsSince(start));
    }
    return best;
}

// Nanoseconds per cycle: 2^22 additions, each waiting on the one before.
double cycleNanoseconds()
{
    constexpr int64_t additions = int64_t{1} << 22;
    return fastestOf([] {
               uint64_t v = 0;
               for (int64_t i = 0; i < additions; ++i) {
                   v += 1;
                   asm volatile("" : "+r"(v)); // one register, one addition a step
               }
           }) /
           static_cast<double>(additions);
}

// Nanoseconds per point of the chain alone: Quality 100's points of each
// preset, with the maps the draws choose, and nothing else.
double chainFloorNanoseconds()
{
    constexpr int32_t points = 20000;
    static uint8_t choices[presetCount][points];
    RandomSource random;
    for (int f = 0; f < presetCount; ++f) {
        seed(random, 0);
        for (int32_t i = 0; i < points; ++i)
            choices[f][i] = static_cast<uint8_t>(pickMap(FigurePresets[f], random));
    }
    const double total = fastestOf([] {
        for (int f = 0; f < presetCount; ++f) {
            const AffineMap* maps = FigurePresets[f].maps;
            double wide[4][6];
            for (int j = 0; j < 4; ++j) {
                const double values[6] = {maps[j].a, maps[j].b, maps[j].c, maps[j].d, maps[j].e, maps[j].f};
                std::copy_n(values, 6, wide[j]);
            }
            float x = 1.0f, y = 1.0f;
            for (int32_t i = 0; i < points; ++i) {
                const double* m = wide[choices[f][i]];
                const double oldX = x;
                const double oldY = y;
                x = static_cast<float>((m[0] * oldX + m[1] * oldY) + m[4]);
                y = static_cast<float>((m[2] * oldX + m[3] * oldY) + m[5]);
            }
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    });
    return total / (static_cast<double>(points) * presetCount);
}

// Cycles per point and the multiple of the chain's floor, from the time
// the benchmark's loop took and the two measures taken right after it.
void setFloorCounters(benchmark::State& state, int64_t pointsPerFrame, double loopNanoseconds)
{
    const double points = static_cast<double>(state.iterations()) * static_cast<double>(pointsPerFrame);
    if (points <= 0)
        return;
    const double perPoint = loopNanoseconds / points;
    state.counters["cycles"] = perPoint / cycleNanoseconds();
    state.counters["x floor"] = perPoint / chainFloorNanoseconds();
}

// The label, the time per frame and per point, and the cycles and the
// multiple of the floor of a frame benchmark whose loop took elapsed ns.
void setFrameCaseCounters(benchmark::State& state, const Settings& settings, double elapsed)
{
    setLabel(state, settings);
    setFrameCounters(state, passPointCount(settings));
    setFloorCounters(state, passPointCount(settings), elapsed);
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
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        const Figure& figure = benchFigure(frame++);
        measureBounds(figure, settings, random, bounds);
        plotFigure(figure, settings, bounds, colourSigns, random, image);
        benchmark::DoNotOptimize(image.pixels);
        clearFrameImage(image);
    }
    const double elapsed = nanosecondsSince(start);
    setFrameCaseCounters(state, settings, elapsed);
    freeFrameImage(image);
}

// The fast path for frames that all differ (every second frame of a run
// repeats the one before; the whole runs below show that): each told the
// figure that comes next, as a run's frames are, and traced while the one
// before was plotted; or, unforeseen, each traced in its own frame.
void paintFrames(benchmark::State& state, bool foreseen)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    FrameImage image = caseImage(settings);
    FramePainter painter = makeFramePainter(image, settings);
    int64_t frame = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        const Figure& figure = benchFigure(frame++);
        paintFrame(painter, figure, settings, colourSigns, random, bounds, image,
                   foreseen ? &benchFigure(frame) : nullptr);
        benchmark::DoNotOptimize(image.pixels);
    }
    const double elapsed = nanosecondsSince(start);
    setFrameCaseCounters(state, settings, elapsed);
    freeFramePainter(painter);
    freeFrameImage(image);
}

void fastFrame(benchmark::State& state) { paintFrames(state, true); }
void fastFrameUnforeseen(benchmark::State& state) { paintFrames(state, false); }

// The parts of the fast path: the one chaos-game pass into the trace, and
// the plotting from the trace with the clearing of what it wrote.
void fastTracePass(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    PointTrace trace = allocatePointTrace(passPointCount(settings));
    int64_t frame = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        tracePoints(benchFigure(frame++), settings, random, bounds, trace);
        benchmark::DoNotOptimize(trace.points);
    }
    const double elapsed = nanosecondsSince(start);
    setFrameCaseCounters(state, settings, elapsed);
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
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        const int64_t i = frame++ % presetCount;
        bounds = figureBounds[i];
        clearWrittenPixels(image, painter.written);
        plotTrace(traces[i], painter.lighting, settings, bounds, colourSigns, image, painter.written);
        benchmark::DoNotOptimize(image.pixels);
    }
    const double elapsed = nanosecondsSince(start);
    setFrameCaseCounters(state, settings, elapsed);
    for (PointTrace& trace : traces)
        freePointTrace(trace);
    freeFramePainter(painter);
    freeFrameImage(image);
}

// The plotting of a traced picture with the next figure's pass traced in
// the same loop, as a foreseen frame does after clearing the picture before.
void fastPlotTracingAhead(benchmark::State& state)
{
    Engine engine = applyCase(frameCases[state.range(0)]);
    auto& [settings, random, bounds, colourSigns] = engine;
    FrameImage image = caseImage(settings);
    FramePainter painter = makeFramePainter(image, settings);
    PointTrace& trace = painter.trace;
    tracePoints(benchFigure(0), settings, random, bounds, trace);
    int64_t frame = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        bounds = trace.bounds;
        clearWrittenPixels(image, painter.written);
        plotTraceTracingAhead(trace, painter.lighting, settings, bounds, colourSigns, image, painter.written,
                              benchFigure(++frame));
        benchmark::DoNotOptimize(image.pixels);
    }
    const double elapsed = nanosecondsSince(start);
    setFrameCaseCounters(state, settings, elapsed);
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

// The chain alone, as the measure every "x floor" divides by.
void chainFloor(benchmark::State& state)
{
    double perPoint = 0;
    for (auto _ : state)
        perPoint = chainFloorNanoseconds();
    state.counters["ns/point"] = perPoint;
    state.counters["cycles"] = perPoint / cycleNanoseconds();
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
        startHostProcess(headlessHostWindow());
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

void mainCases(benchmark::internal::Benchmark* b) { b->DenseRange(0, mainCaseCount - 1)->Unit(benchmark::kMicrosecond); }

} // namespace

BENCHMARK(referenceFrame)->Apply(allCases);
BENCHMARK(fastFrame)->Apply(allCases);
BENCHMARK(fastFrameUnforeseen)->Apply(mainCases);
BENCHMARK(chainFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(fastTracePass)->Apply(mainCases);
BENCHMARK(fastPlotFromTrace)->Apply(mainCases);
BENCHMARK(fastPlotTracingAhead)->Apply(mainCases);
BENCHMARK(referencePlotPass)->Apply(mainCases);
BENCHMARK(referenceBoundsPass)->Apply(mainCases);
BENCHMARK(clearPicture)->Apply(mainCases);
BENCHMARK(headlessRunFrames)->Apply(mainCases)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
