/*
 * Makes figures out of others by treating them as a flat list of values, read and written by
 * index. Blending covers the whole list, while deforming nudges a few random entries.
 */
#include "core/morph.h"

#include "core/random_source.h"

void blendFigures(Figure& out, const Figure& from, const Figure& to, float t)
{
    const double u = 1.0 - t;
    for (int i = 0; i < figureValueCount; ++i) {
        const double value = u * figureValue(from, i) + static_cast<double>(t) * figureValue(to, i);
        setFigureValue(out, i, static_cast<float>(value));
    }
}

namespace {

bool isWeightIndex(int index) { return index == 6 || index == 13 || index == 20; }

} // namespace

void deformFigure(Figure& target, const Figure& base, int16_t intensityDeformation, RandomSource& random,
                  const SeedClock& clock)
{
    seedFromClock(random, clock);
    const int count = next(random) % 10 + 3;
    // An intensityDeformation of 4 gives 5000, so deltas run from 1/5000 to 10/5000.
    const double divisor = 7000 - 500 * static_cast<int32_t>(intensityDeformation);
    int made = 0;
    while (made < count) {
        int index;
        if (nextOdd(random)) {
            index = next(random) % 27;
        } else {
            // The sum of two draws favours indices near 13, unlike the even spread above.
            index = next(random) % 14;
            index += next(random) % 14;
        }
        const int k = next(random) % 10 + 1;
        const int16_t s = nextSign(random);
        // A weight is rejected after its draws are spent and is not counted, so the loop still
        // reaches count changes.
        if (isWeightIndex(index))
            continue;
        const float m = static_cast<float>(k / divisor);
        float delta = static_cast<float>(s * static_cast<double>(m));
        const float v = figureValue(target, index);
        if (v > 1.0f && delta > 0.0f)
            delta = -delta;
        else if (!(v >= -1.0f) && !(delta >= 0.0f))
            delta = -delta;
        setFigureValue(target, index, static_cast<float>(static_cast<double>(figureValue(base, index)) + delta));
        ++made;
    }
}
