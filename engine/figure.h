// Figures: four weighted affine maps, the preset catalogue, and the three
// primitives of the chaos game.
#pragma once
#include <cstdint>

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
int pickMap(const Figure& figure);
