// The two passes of a frame over the same chaos-game points: the bounds of
// the points, then the points plotted into the picture with lighting and
// colour signs.
#pragma once
#include <cmath>
#include <cstdint>

#include "core/figure.h"
#include "core/frame_image.h"
#include "core/random_source.h"
#include "core/settings.h"

struct Bounds {
    float minX = 0.0f;
    float minY = 0.0f;
    float spanX = 0.0f;
    float spanY = 0.0f;
};

struct ColourSigns {
    int16_t blueSign = 1;
    int16_t greenSign = 1;
    int16_t redSign = 1;
};

// Quality x 200 points from seedPoint, after seed(0); replaces bounds and
// leaves random that many draws further on.
void measureBounds(const Figure& figure, const Settings& settings, RandomSource& random, Bounds& bounds);
// The points of a pass: Quality x 200; a count of 0 or less means no points.
int32_t passPointCount(const Settings& settings);

// The extent of a pass's points as they come. The minimum tests are negated
// greater-or-equal tests, so a coordinate that is not a number becomes the
// minimum (and the next ordinary one replaces it) but never the maximum.
struct BoundsScan {
    float minX = 1e10f;
    float minY = 1e10f;
    float maxX = -1e10f;
    float maxY = -1e10f;
};
inline void includePoint(BoundsScan& scan, float x, float y)
{
    if (x > scan.maxX) scan.maxX = x;
    if (!(x >= scan.minX)) scan.minX = x;
    if (y > scan.maxY) scan.maxY = y;
    if (!(y >= scan.minY)) scan.minY = y;
}
Bounds boundsOf(const BoundsScan& scan);

// The same points written into a 32-bit or a 16-bit image (chosen by the
// image's bitsPerPixel) under bounds and signs; needs measureBounds on the
// same figure and settings just before and a cleared image. Writes only
// pixels inside the image.
void plotFigure(const Figure& figure, const Settings& settings, const Bounds& bounds, const ColourSigns& signs,
                RandomSource& random, FrameImage& image);
// When onColor is on, three nextSign draws for blue, green and red, never
// all equal; otherwise nothing, and no draw.
void chooseColourSigns(const Settings& settings, RandomSource& random, ColourSigns& signs);

// Truncation toward zero to 64 bits, keeping the low 32 as signed; NaN,
// infinities and magnitudes of 2^63 or more give 0.
inline int32_t truncateToInt(double value)
{
    // Within 32 bits the conversion to 32 bits gives the same, and is much
    // cheaper than a 64-bit one on 32-bit x86.
    if (std::fabs(value) < 2147483648.0)
        return static_cast<int32_t>(value);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!(std::fabs(value) < limit))
        return 0;
    const auto whole = static_cast<int64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

// Column and row of a point under bounds, for a w x h picture.
int32_t pointColumn(float x, const Bounds& bounds, int32_t w);
int32_t pointRow(float y, const Bounds& bounds, int32_t h);
// The intensity of a point from base intensity k (0-255), lit or flat.
uint8_t pointIntensity(int32_t k, bool lit, int32_t column, int32_t row, int32_t w, int32_t h);
// One lighting term: the low byte of k - |(k x position) / (size / 2) - k|, in
// wrapping 32-bit arithmetic; a lit intensity is the mean of the row's term
// (size h) and the column's (size w).
int32_t lightingFalloff(int32_t k, int32_t position, int32_t size);
// The base intensity of Brightness for a picture of bitsPerPixel bits.
int32_t baseIntensity(int16_t brightness, int32_t bitsPerPixel);
uint32_t pixel32(uint8_t intensity, const ColourSigns& signs);
uint16_t pixel16(uint8_t intensity);
