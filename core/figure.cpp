#include "core/figure.h"

#include "core/random_source.h"

namespace {

// The coefficient of a map at position 0 (a) to 6 (p).
float* coefficient(AffineMap& map, int position)
{
    switch (position) {
    case 0: return &map.a;
    case 1: return &map.b;
    case 2: return &map.c;
    case 3: return &map.d;
    case 4: return &map.e;
    case 5: return &map.f;
    default: return &map.p;
    }
}

} // namespace

float figureValue(const Figure& figure, int index)
{
    return *coefficient(const_cast<AffineMap&>(figure.maps[index / 7]), index % 7);
}

void setFigureValue(Figure& figure, int index, float value)
{
    *coefficient(figure.maps[index / 7], index % 7) = value;
}

void applyMap(float& x, float& y, const AffineMap& map)
{
    const double oldX = x;
    const double oldY = y;
    x = static_cast<float>((map.a * oldX + map.b * oldY) + map.e);
    y = static_cast<float>((map.c * oldX + map.d * oldY) + map.f);
}

void seedPoint(const Figure& figure, float& x, float& y)
{
    x = 1.0f;
    y = 1.0f;
    for (int i = 0; i < 100; ++i)
        applyMap(x, y, figure.maps[0]);
}

int pickMap(const Figure& figure, RandomSource& random)
{
    const float r = drawFraction(next(random));
    double sum = 0.0;
    for (int j = 0; j < 3; ++j) {
        sum += figure.maps[j].p;
        if (!(r > sum))
            return j;
    }
    return 3;
}

MapThresholds mapThresholds(const Figure& figure)
{
    MapThresholds thresholds;
    double sum = 0.0;
    for (int j = 0; j < 3; ++j) {
        sum += figure.maps[j].p;
        thresholds.sum[j] = sum;
    }
    return thresholds;
}
