// Figures: four weighted affine maps, the preset catalogue, and the three
// primitives of the chaos game.
#pragma once
#include <cstdint>

#include "core/random_source.h"

struct AffineMap {
    float a, b, c, d, e, f, p;
};

struct Figure {
    AffineMap maps[4];
};

// A figure's 28 values are addressed by value index 7 * map + position
// (a = 0 ... p = 6); the weights stand at 6, 13, 20 and 27.
constexpr int figureValueCount = 28;
float figureValue(const Figure& figure, int index);
void setFigureValue(Figure& figure, int index, float value);

constexpr int presetCount = 17;
extern const Figure FigurePresets[presetCount];

// (x, y) -> (a x + b y + e, c x + d y + f), in double, each result rounded once.
void applyMap(float& x, float& y, const AffineMap& map);
// Map 0 applied 100 times to (1, 1); no random draws.
void seedPoint(const Figure& figure, float& x, float& y);
// One draw of the random source turned into a map index from 0 to 3 by weight.
int pickMap(const Figure& figure, RandomSource& random);

// pickMap in two steps, for loops that make many choices for one figure:
// for each of maps 0 to 2, the largest draw that does not pass it, then the
// choice for a draw n with three integer comparisons and no branches.
struct MapThresholds {
    int32_t lastDraw[3]; // -1 to 32767, rising from map to map
};
MapThresholds mapThresholds(const Figure& figure);
// The fraction a draw stands for: n x 32769 / 2^30 rounded to a float, 0 to 1.
inline float drawFraction(int32_t n)
{
    constexpr float scale = 3.0518509e-05f; // bits 0x38000100, exactly 32769 / 2^30
    static_assert(static_cast<double>(scale) == 32769.0 / 1073741824.0);
    return static_cast<float>(n * static_cast<double>(scale));
}
// The first map j with r <= its running sum of weights, or 3: the same map
// pickMap takes.
inline int chooseMap(const MapThresholds& thresholds, int32_t n)
{
    return (n > thresholds.lastDraw[0]) + (n > thresholds.lastDraw[1]) + (n > thresholds.lastDraw[2]);
}
