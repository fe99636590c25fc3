// Fuzz target: the run's fast frame path (paintFrame) against the reference
// passes. Over a run of frames with arbitrary figures (wild bit patterns,
// presets with changed values, repeats of the last figure), colour signs,
// now and then other settings, and a figure foreseen for the next frame
// that comes or does not, every frame must leave in the picture exactly
// what measureBounds and plotFigure draw into a cleared picture, and leave
// bounds and the random source as they leave them; no write may leave the
// picture, which lies in an allocation of its exact size between poisoned
// guard zones.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/asan_interface.h>

#include "core/frame_image.h"
#include "core/frame_painter.h"
#include "core/plot.h"
#include "core/random_source.h"
#include "core/settings.h"

namespace {

constexpr size_t guardBytes = 256;
constexpr int64_t pixelLimit = 1 << 16;

void fail(const char* what, int frame)
{
    std::fprintf(stderr, "fuzz_paint_frame: frame %d: %s\n", frame, what);
    std::abort();
}

// Equal values, every NaN counting as the same: which NaN a blown-up pass
// ends with (its sign and payload) reaches no pixel, since every quotient
// with it is NaN and truncates to 0.
bool sameValue(float a, float b) { return a == b || (a != a && b != b); }
bool sameBounds(const Bounds& a, const Bounds& b)
{
    return sameValue(a.minX, b.minX) && sameValue(a.minY, b.minY) && sameValue(a.spanX, b.spanX) &&
           sameValue(a.spanY, b.spanY);
}

float floatFrom(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Figure nextFigure(FuzzedDataProvider& input, const Figure& last)
{
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return last; // a repeat: the painter may keep the picture
    case 1: {
        Figure figure{};
        for (int i = 0; i < figureValueCount; ++i)
            setFigureValue(figure, i, floatFrom(input.ConsumeIntegral<uint32_t>()));
        return figure;
    }
    default: {
        Figure figure = input.ConsumeBool() ? last : FigurePresets[input.ConsumeIntegralInRange<int>(0, presetCount - 1)];
        const int changes = input.ConsumeIntegralInRange<int>(0, 4);
        for (int i = 0; i < changes; ++i)
            setFigureValue(figure, input.ConsumeIntegralInRange<int>(0, figureValueCount - 1),
                           floatFrom(input.ConsumeIntegral<uint32_t>()));
        return figure;
    }
    }
}

struct GuardedPicture {
    unsigned char* block = nullptr;
    size_t bytes = 0;
    FrameImage image;

    GuardedPicture(int32_t width, int32_t height, int32_t bitsPerPixel)
    {
        image = FrameImage{nullptr, width, height, bitsPerPixel, {}};
        bytes = frameImageBytes(image);
        block = static_cast<unsigned char*>(std::malloc(bytes + 2 * guardBytes));
        std::memset(block, 0, bytes + 2 * guardBytes);
        ASAN_POISON_MEMORY_REGION(block, guardBytes);
        ASAN_POISON_MEMORY_REGION(block + guardBytes + bytes, guardBytes);
        image.pixels = bytes ? block + guardBytes : nullptr;
    }
    ~GuardedPicture()
    {
        ASAN_UNPOISON_MEMORY_REGION(block, bytes + 2 * guardBytes);
        std::free(block);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    int32_t width = input.ConsumeIntegral<int16_t>();
    int32_t height = input.ConsumeIntegral<int16_t>();
    if (width > 0 && height > 0 && static_cast<int64_t>(width) * height > pixelLimit)
        height = static_cast<int32_t>(pixelLimit / width) > 0 ? static_cast<int32_t>(pixelLimit / width) : 1;
    static const int32_t depths[] = {32, 16, 24, 0};
    const int32_t bitsPerPixel = depths[input.ConsumeIntegralInRange<int>(0, 3)];

    // What the engine's calls read and write, fresh for every input.
    Settings settings;
    RandomSource random;
    Bounds bounds;
    ColourSigns colourSigns;
    settings.Quality = input.ConsumeIntegralInRange<int16_t>(-4, 30);
    settings.Brightness = input.ConsumeIntegral<int16_t>();
    settings.on3D = input.ConsumeIntegral<uint8_t>();
    settings.onColor = input.ConsumeIntegral<uint8_t>();

    GuardedPicture picture(width, height, bitsPerPixel);
    GuardedPicture reference(width, height, bitsPerPixel);
    // Made once for the run, with the settings at its start, as the run does.
    FramePainter painter = makeFramePainter(picture.image, settings);

    Figure figure = FigurePresets[0];
    // The figure each frame is told comes next, which the next frame then
    // draws or not.
    Figure told{};
    bool telling = false;
    const int frames = input.ConsumeIntegralInRange<int>(1, 6);
    for (int frame = 1; frame <= frames; ++frame) {
        figure = telling && input.ConsumeBool() ? told : nextFigure(input, figure);
        if (input.ConsumeIntegralInRange<int>(0, 7) == 0) {
            colourSigns.blueSign = input.ConsumeIntegral<int16_t>();
            colourSigns.greenSign = input.ConsumeIntegral<int16_t>();
            colourSigns.redSign = input.ConsumeIntegral<int16_t>();
        }
        if (input.ConsumeIntegralInRange<int>(0, 15) == 0) {
            // Settings the painter was not made for: it must notice.
            settings.Quality = input.ConsumeIntegralInRange<int16_t>(-4, 40);
            settings.Brightness = input.ConsumeIntegral<int16_t>();
            settings.on3D = input.ConsumeIntegral<uint8_t>();
        }
        // Whatever the state of the generator before, the frame must not depend on it.
        seed(random, input.ConsumeIntegral<uint32_t>());

        telling = input.ConsumeBool();
        if (telling)
            told = nextFigure(input, figure);
        paintFrame(painter, figure, settings, colourSigns, random, bounds, picture.image, telling ? &told : nullptr);
        const Bounds painted = bounds;
        const uint32_t paintedState = random.state;

        if (reference.bytes)
            std::memset(reference.image.pixels, 0, reference.bytes);
        seed(random, input.ConsumeIntegral<uint32_t>());
        measureBounds(figure, settings, random, bounds);
        plotFigure(figure, settings, bounds, colourSigns, random, reference.image);

        if (!sameBounds(painted, bounds))
            fail("the bounds differ from measureBounds", frame);
        if (paintedState != random.state)
            fail("the random source stands elsewhere than after plotFigure", frame);
        if (picture.bytes && std::memcmp(picture.image.pixels, reference.image.pixels, picture.bytes) != 0)
            fail("the picture differs from the reference passes", frame);
    }
    freeFramePainter(painter);
    return 0;
}
