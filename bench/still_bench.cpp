// Poster stills: a 7680 x 4320 picture of a million points and more, the
// way quillane-render --size --frame draws one: the run started on that
// screen, one frame drawn, the run ended (its picture taken and given back);
// and the drawn picture turned into RGB and written as a PNG.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/animation.h"
#include "core/plot.h"
#include "tools/image_output.h"

namespace {

constexpr int32_t posterWidth = 7680;
constexpr int32_t posterHeight = 4320;

uint32_t fixedSeconds(void*) { return 1000000000u; }

Settings posterSettings(int64_t quality)
{
    Settings settings;
    settings.Quality = static_cast<int16_t>(quality);
    settings.onColor = 1;
    return settings;
}

void label(benchmark::State& state, const Settings& settings)
{
    state.SetLabel(std::to_string(posterWidth) + "x" + std::to_string(posterHeight) + ", " +
                   std::to_string(passPointCount(settings)) + " points");
}

void posterFrame(benchmark::State& state)
{
    const Settings settings = posterSettings(state.range(0));
    for (auto _ : state) {
        Animation animation;
        startAnimation(animation, settings, posterWidth, posterHeight, 32, SeedClock{fixedSeconds, nullptr, 0});
        drawAnimationFrame(animation);
        benchmark::DoNotOptimize(animation.image.pixels);
        endAnimation(animation);
    }
    label(state, settings);
}

void posterPng(benchmark::State& state)
{
    const Settings settings = posterSettings(state.range(0));
    Animation animation;
    startAnimation(animation, settings, posterWidth, posterHeight, 32, SeedClock{fixedSeconds, nullptr, 0});
    animation.present = PresentStep{[](const FrameImage&, int32_t, int32_t, void*) {}, nullptr};
    drawAnimationFrame(animation); // the picture stays in the image until the next frame
    RgbImage rgb;
    std::string error;
    for (auto _ : state) {
        toRgb(animation.image, animation.pictureX, animation.pictureY, posterWidth, posterHeight, rgb);
        if (!writePng("/dev/null", rgb, "--size 7680x4320", error))
            state.SkipWithError(error.c_str());
    }
    endAnimation(animation);
    label(state, settings);
}

} // namespace

BENCHMARK(posterFrame)->Arg(5000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(posterPng)->Arg(5000)->Unit(benchmark::kMillisecond);
