/*
 * Plays the chaos game twice from the same point and seed: measureBounds finds the extent, then
 * plotFigure repeats the sequence and scales the points by that extent into pixels. Both passes
 * must draw the same numbers in the same order, or the second would not fit the bounds of the
 * first. Integer steps that may overflow go through unsigned arithmetic, because signed overflow
 * is undefined in C++.
 */
#include "core/plot.h"


namespace {

// Signed 32-bit arithmetic that wraps like the machine's, without overflow.
int32_t wrap(uint32_t value) { return static_cast<int32_t>(value); }
int32_t wrappingMultiply(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int32_t wrappingSubtract(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// -2^31 has no positive counterpart and comes back unchanged.
int32_t wrappingAbs(int32_t a) { return a < 0 ? wrap(0u - static_cast<uint32_t>(a)) : a; }

// Quotient truncated toward zero; a zero divisor (a picture under 2 pixels
// on a side) counts the quotient as 0, and -2^31 / -1 wraps.
int32_t safeDivide(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    if (b == -1)
        return wrap(0u - static_cast<uint32_t>(a));
    return a / b;
}

} // namespace

int32_t passPointCount(const Settings& settings) { return static_cast<int32_t>(settings.Quality) * 200; }

// Rises from 0 at the edge to k in the middle and falls again: with k 200 and size 100, position
// 25 gives |100 - 200| = 100 and so 100, position 50 gives 200, and position 100 gives 0.
int32_t lightingFalloff(int32_t k, int32_t position, int32_t size)
{
    const int32_t t = wrappingSubtract(safeDivide(wrappingMultiply(k, position), size / 2), k);
    return wrappingSubtract(k, wrappingAbs(t)) & 0xFF;
}

// The largest x lands on w, one past the last column. A zero span divides to NaN or infinity,
// which truncateToInt turns into 0.
int32_t pointColumn(float x, const Bounds& bounds, int32_t w)
{
    return truncateToInt((static_cast<double>(x) - bounds.minX) / bounds.spanX * w);
}

// Rows count downward while y grows upward, so the largest y gives row 0 and the smallest gives h.
int32_t pointRow(float y, const Bounds& bounds, int32_t h)
{
    return truncateToInt(h - (static_cast<double>(y) - bounds.minY) / bounds.spanY * h);
}

uint8_t pointIntensity(int32_t k, bool lit, int32_t column, int32_t row, int32_t w, int32_t h)
{
    if (!lit)
        return static_cast<uint8_t>(k);
    return static_cast<uint8_t>((lightingFalloff(k, row, h) + lightingFalloff(k, column, w)) / 2);
}

// Below 32 bits the value is scaled by 8 and wraps at 256: 20 becomes 160, but 40 becomes 320 and
// so 64.
int32_t baseIntensity(int16_t brightness, int32_t bitsPerPixel)
{
    const int32_t b = brightness;
    return (bitsPerPixel == 32 ? b : b * 8) & 0xFF;
}

// A sign of -1 becomes 0xFFFF, whose product keeps the low byte 256 - intensity: 100 turns into
// 156, while 0 stays 0.
uint32_t pixel32(uint8_t intensity, const ColourSigns& signs)
{
    const auto channel = [intensity](int16_t sign) {
        return (static_cast<uint32_t>(static_cast<uint16_t>(sign)) * intensity) & 0xFFu;
    };
    return channel(signs.redSign) << 16 | channel(signs.greenSign) << 8 | channel(signs.blueSign);
}

// Multiplying by 0x0101 copies the byte into both halves: intensity 5 gives 0x28 and then 0x2828.
uint16_t pixel16(uint8_t intensity)
{
    const uint32_t v = (static_cast<uint32_t>(intensity) * 8u) & 0xFFu;
    return static_cast<uint16_t>(v * 0x0101u);
}

Bounds boundsOf(const BoundsScan& scan)
{
    return Bounds{scan.minX, scan.minY, static_cast<float>(static_cast<double>(scan.maxX) - scan.minX),
                  static_cast<float>(static_cast<double>(scan.maxY) - scan.minY)};
}

void measureBounds(const Figure& figure, const Settings& settings, RandomSource& random, Bounds& bounds)
{
    BoundsScan scan;
    float x, y;
    seedPoint(figure, x, y);
    seed(random, 0);
    const int32_t n = passPointCount(settings);
    for (int32_t i = 0; i < n; ++i) {
        applyMap(x, y, figure.maps[pickMap(figure, random)]);
        includePoint(scan, x, y);
    }
    bounds = boundsOf(scan);
}

void plotFigure(const Figure& figure, const Settings& settings, const Bounds& bounds, const ColourSigns& signs,
                RandomSource& random, FrameImage& image)
{
    const int32_t w = image.width;
    const int32_t h = image.height;
    const bool wide = image.bitsPerPixel == 32;
    const int32_t k = baseIntensity(settings.Brightness, image.bitsPerPixel);
    const bool lit = settings.on3D != 0;
    // A picture without area counts 0 pixels, so the index test below rejects all points.
    const int64_t pixelCount = w > 0 && h > 0 ? static_cast<int64_t>(w) * h : 0;
    auto* pixels32 = static_cast<uint32_t*>(image.pixels);
    auto* pixels16 = static_cast<uint16_t*>(image.pixels);

    float x, y;
    seedPoint(figure, x, y);
    seed(random, 0);
    const int32_t n = passPointCount(settings);
    for (int32_t i = 0; i < n; ++i) {
        applyMap(x, y, figure.maps[pickMap(figure, random)]);
        const int32_t column = pointColumn(x, bounds, w);
        const int32_t row = pointRow(y, bounds, h);
        // Column and row are not checked by themselves: at width 640, column 640 of row 2 is index
        // 1920, the start of row 3.
        const int32_t index = wrap(static_cast<uint32_t>(column) + static_cast<uint32_t>(w) * static_cast<uint32_t>(row));
        const uint8_t intensity = pointIntensity(k, lit, column, row, w, h);
        if (index < 0 || index >= pixelCount || !image.pixels)
            continue;
        if (wide)
            pixels32[index] = pixel32(intensity, signs);
        else
            pixels16[index] = pixel16(intensity);
    }
}

void chooseColourSigns(const Settings& settings, RandomSource& random, ColourSigns& signs)
{
    if (settings.onColor == 0)
        return;
    signs.blueSign = nextSign(random);
    signs.greenSign = nextSign(random);
    signs.redSign = nextSign(random);
    const int sum = signs.blueSign + signs.greenSign + signs.redSign;
    // Flipping blue instead of drawing again keeps the number of draws at three.
    if (sum == -3)
        signs.blueSign = 1;
    else if (sum == 3)
        signs.blueSign = -1;
}
