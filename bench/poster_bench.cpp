// Posters: quillane-render --poster's drawing of a 3840 x 2160 picture
// (the grid of 2 x 2 cells a pixel filled by the chaos game, then tone
// mapped), of the figure 400 frames into a run in colour (on a clock that
// stands still), at 10^7,
// 10^8 and 10^9 points; and the same at 2880 x 2160, the picture of
// --size 3840x2160 --set Zoom=100.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/animation.h"
#include "core/morph.h"
#include "tools/poster.h"

namespace {

uint32_t fixedSeconds(void*) { return 1000000000u; }

struct PosterFigure {
    Figure figure;
    Bounds bounds;
    ColourSigns signs;
    Settings settings;
};

// The figure, bounds and colour signs of frame 400 of that run.
PosterFigure frame400()
{
    PosterFigure poster;
    poster.settings.onColor = 1;
    Animation animation;
    startAnimation(animation, poster.settings, 640, 480, 32, SeedClock{fixedSeconds, nullptr, 0});
    for (int frame = 1; frame < 400; ++frame)
        skipAnimationFrame(animation);
    blendFigures(poster.figure, animation.morph.previous, animation.morph.target, animation.morph.t);
    RandomSource random;
    measureBounds(poster.figure, poster.settings, random, poster.bounds);
    poster.signs = animation.colourSigns;
    endAnimation(animation);
    return poster;
}

void poster(benchmark::State& state)
{
    const PosterFigure p = frame400();
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    const auto points = static_cast<uint64_t>(state.range(2));
    RgbImage out;
    std::string error;
    for (auto _ : state) {
        if (!drawPoster(p.figure, p.bounds, p.signs, p.settings, width, height, points, PosterProgress{}, out, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.rgb.data());
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(points) + " points");
    state.counters["ns/point"] =
        benchmark::Counter(static_cast<double>(points) * state.iterations() * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(poster)
    ->Args({3840, 2160, 10000000})
    ->Args({3840, 2160, 100000000})
    ->Args({3840, 2160, 1000000000})
    ->Args({2880, 2160, 100000000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
