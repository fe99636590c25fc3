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
    // The fraction of a draw never falls as the draw rises, so the draws
    // whose fraction passes a sum (r > sum, never true for a NaN sum) are
    // the ones above a limit, found by halving [-1, 32767]. pickMap takes
    // map j + 1 or later only when r passes the sums of maps 0 to j, which
    // is the case above the largest of their limits.
    MapThresholds thresholds;
    double sum = 0.0;
    int32_t limit = -1;
    for (int j = 0; j < 3; ++j) {
        sum += figure.maps[j].p;
        int32_t low = -1;   // passes nothing (no draw is below 0)
        int32_t high = 32767;
        while (low < high) {
            const int32_t middle = low + (high - low + 1) / 2;
            if (drawFraction(middle) > sum)
                high = middle - 1;
            else
                low = middle;
        }
        if (low > limit)
            limit = low;
        thresholds.lastDraw[j] = limit;
    }
    return thresholds;
}
