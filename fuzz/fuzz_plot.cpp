// Fuzz target: measureBounds and plotFigure over an arbitrary figure (any 28
// float bit patterns: huge, tiny, infinite, not a number), picture size and
// pixel width, settings and colour signs. The picture lies in an allocation
// of exactly its size between two guard zones that AddressSanitizer poisons,
// so any write outside it is caught where it happens; the guards are also
// checked by value, and every pixel written must have the pixel format's
// form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/asan_interface.h>

#include "core/frame_image.h"
#include "core/plot.h"
#include "core/random_source.h"
#include "core/settings.h"

namespace {

constexpr size_t guardBytes = 256;
constexpr unsigned char guardFill = 0xA5;
constexpr int64_t pixelLimit = 1 << 16;

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_plot: %s\n", what);
    std::abort();
}

Figure figureFrom(FuzzedDataProvider& input)
{
    Figure figure{};
    // Either raw bit patterns, or a preset with a few values replaced, so
    // that both wild and nearly ordinary figures are tried.
    const bool fromPreset = input.ConsumeBool();
    if (fromPreset)
        figure = FigurePresets[input.ConsumeIntegralInRange<int>(0, presetCount - 1)];
    const int changes = fromPreset ? input.ConsumeIntegralInRange<int>(0, 6) : figureValueCount;
    for (int i = 0; i < changes; ++i) {
        const int index = fromPreset ? input.ConsumeIntegralInRange<int>(0, figureValueCount - 1) : i;
        const uint32_t bits = input.ConsumeIntegral<uint32_t>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        setFigureValue(figure, index, value);
    }
    return figure;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    int32_t width = input.ConsumeIntegral<int16_t>();
    int32_t height = input.ConsumeIntegral<int16_t>();
    // Keep the picture to a size the fuzzer can clear quickly, keeping its
    // shape extreme (32767 x 2 stays possible).
    if (width > 0 && height > 0 && static_cast<int64_t>(width) * height > pixelLimit)
        height = static_cast<int32_t>(pixelLimit / width) > 0 ? static_cast<int32_t>(pixelLimit / width) : 1;
    static const int32_t depths[] = {32, 16, 24, 8, 0};
    const int32_t bitsPerPixel = depths[input.ConsumeIntegralInRange<int>(0, 4)];

    // What the engine's calls read and write, fresh for every input.
    Settings settings;
    RandomSource random;
    Bounds bounds;
    ColourSigns colourSigns;
    // Few points keep an input fast; the soak covers the whole range.
    settings.Quality = input.ConsumeIntegralInRange<int16_t>(-4, 30);
    settings.Brightness = input.ConsumeIntegral<int16_t>();
    settings.on3D = input.ConsumeIntegral<uint8_t>();
    settings.onColor = input.ConsumeIntegral<uint8_t>();
    colourSigns.blueSign = input.ConsumeIntegral<int16_t>();
    colourSigns.greenSign = input.ConsumeIntegral<int16_t>();
    colourSigns.redSign = input.ConsumeIntegral<int16_t>();
    const Figure figure = figureFrom(input);

    FrameImage image{nullptr, width, height, bitsPerPixel};
    const size_t bytes = frameImageBytes(image);
    auto* block = static_cast<unsigned char*>(std::malloc(bytes + 2 * guardBytes));
    if (!block)
        return 0;
    std::memset(block, guardFill, guardBytes);
    std::memset(block + guardBytes, 0, bytes);
    std::memset(block + guardBytes + bytes, guardFill, guardBytes);
    ASAN_POISON_MEMORY_REGION(block, guardBytes);
    ASAN_POISON_MEMORY_REGION(block + guardBytes + bytes, guardBytes);
    image.pixels = bytes ? block + guardBytes : nullptr;

    measureBounds(figure, settings, random, bounds);
    const uint32_t afterBounds = random.state;
    plotFigure(figure, settings, bounds, colourSigns, random, image);
    if (random.state != afterBounds)
        fail("the plotting pass drew differently from the bounds pass");

    ASAN_UNPOISON_MEMORY_REGION(block, guardBytes);
    ASAN_UNPOISON_MEMORY_REGION(block + guardBytes + bytes, guardBytes);
    for (size_t i = 0; i < guardBytes; ++i)
        if (block[i] != guardFill || block[guardBytes + bytes + i] != guardFill)
            fail("a write left the picture");
    if (bitsPerPixel == 32) {
        for (size_t i = 0; i < bytes; i += 4)
            if (block[guardBytes + i + 3] != 0)
                fail("a 32-bit pixel has a non-zero top byte");
    } else {
        for (size_t i = 0; i < bytes; i += 2)
            if (block[guardBytes + i] != block[guardBytes + i + 1])
                fail("a 16-bit pixel has two different bytes");
    }
    std::free(block);
    return 0;
}
