/*
 * Checks that blending two figures weighs value by value and that deforming one moves a few
 * coefficients by small steps. The expected numbers depend on the random series, so the fixture
 * hands deformFigure a clock that stands still, and the same clock value gives the same changes
 * again. A deformation test therefore sets the clock first, then deforms a target beside a
 * separate base and compares the two by index.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>

#include "core/morph.h"
#include "core/settings.h"
#include "tests/test_support.h"

namespace {

// The context is the address of the fixture's seconds, so the clock reads the same however often
// it is asked, until setClock changes it.
uint32_t heldSeconds(void* context) { return *static_cast<uint32_t*>(context); }

class Morph : public testing::Test, protected EngineState {
protected:
    void setClock(uint32_t value) { seconds = value; }
    void deform(Figure& target, const Figure& base)
    {
        deformFigure(target, base, settings.IntensityDeformation, random, SeedClock{heldSeconds, &seconds});
    }
    uint32_t seconds = 1000000000u;
};

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(Morph, BlendEndsAreExact)
{
    for (int from = 0; from < presetCount; ++from) {
        for (int to = 0; to < presetCount; ++to) {
            Figure out;
            blendFigures(out, FigurePresets[from], FigurePresets[to], 0.0f);
            for (int i = 0; i < figureValueCount; ++i)
                ASSERT_TRUE(sameBits(figureValue(out, i), figureValue(FigurePresets[from], i)))
                    << from << "->" << to << " t=0 index " << i;
            blendFigures(out, FigurePresets[from], FigurePresets[to], 1.0f);
            for (int i = 0; i < figureValueCount; ++i)
                ASSERT_TRUE(sameBits(figureValue(out, i), figureValue(FigurePresets[to], i)))
                    << from << "->" << to << " t=1 index " << i;
        }
    }
}

TEST_F(Morph, BlendGoesValueByValueWeightsIncludedAndMayWriteItsInput)
{
    Figure from{}, to{};
    for (int i = 0; i < figureValueCount; ++i) {
        setFigureValue(from, i, 1.0f);
        setFigureValue(to, i, static_cast<float>(i));
    }
    Figure aliased = from;
    // Output and first input are one object, so each value must be read before it is overwritten.
    // By 0.75 * 1 + 0.25 * i, index 8 becomes 2.75.
    blendFigures(aliased, aliased, to, 0.25f);
    for (int i = 0; i < figureValueCount; ++i)
        EXPECT_EQ(figureValue(aliased, i), static_cast<float>(0.75 + 0.25 * i)) << "index " << i;

    // Rounded once from double: 0.1f blended half way with 0.2f.
    Figure a{}, b{}, out{};
    a.maps[1].c = 0.1f;
    b.maps[1].c = 0.2f;
    blendFigures(out, a, b, 0.5f);
    EXPECT_EQ(out.maps[1].c, static_cast<float>(0.5 * static_cast<double>(0.1f) + 0.5 * static_cast<double>(0.2f)));
}

struct ChangedValue {
    int index;
    float result;
};

TEST_F(Morph, WorkedDeformationOfPresetZero)
{
    setClock(1000000000u);
    settings.IntensityDeformation = 5;
    Figure target = FigurePresets[0];
    const Figure base = FigurePresets[0];
    deform(target, base);

    // At intensity 5 a step is k / (7000 - 500 * 5) = k / 4500: index 4 ends at 5 / 4500 =
    // 0.0011111. Index 12 ends at 1.6 - 10 / 4500 = 1.5977778, its positive step turned back
    // because the value lies beyond 1.
    const ChangedValue changes[] = {{4, 0.0011111111f}, {12, 1.5977778f},     {16, 0.2288889f}, {18, -0.0008888889f},
                                    {19, 1.5984445f},   {23, 0.26044443f},    {26, 0.43822223f}};
    std::set<int> changed;
    for (const ChangedValue& c : changes) {
        EXPECT_EQ(figureValue(target, c.index), c.result) << "index " << c.index;
        changed.insert(c.index);
    }
    for (int i = 0; i < figureValueCount; ++i) {
        if (!changed.count(i)) {
            EXPECT_TRUE(sameBits(figureValue(target, i), figureValue(FigurePresets[0], i))) << "index " << i;
        }
    }
}

TEST_F(Morph, DeformationNeverChangesAWeightAndStaysNearItsBase)
{
    for (int16_t intensity : {1, 5, 10}) {
        settings.IntensityDeformation = intensity;
        // The bound grows with the intensity: 10 / 6500 = 0.0015 at 1, 10 / 2000 = 0.005 at 10. It
        // holds for the whole difference from the base, so steps on one index must not pile up
        // past it.
        const double largest = 10.0 / (7000 - 500 * intensity);
        for (uint32_t clock = 0; clock < 60; ++clock) {
            for (int preset = 0; preset < presetCount; ++preset) {
                setClock(1700000000u + clock * 7919u);
                Figure target = FigurePresets[preset];
                const Figure base = target;
                deform(target, base);
                int differing = 0;
                for (int i = 0; i < figureValueCount; ++i) {
                    const float before = figureValue(base, i);
                    const float after = figureValue(target, i);
                    // Each map holds seven values, the weight last.
                    if (i % 7 == 6) {
                        ASSERT_TRUE(sameBits(after, before)) << "weight " << i << " preset " << preset;
                        continue;
                    }
                    if (!sameBits(after, before))
                        ++differing;
                    // Within the largest step, give or take the rounding of the sum.
                    ASSERT_LE(std::fabs(static_cast<double>(after) - before),
                              largest * (1 + 1e-6) + std::fabs(before) * FLT_EPSILON)
                        << "index " << i << " preset " << preset << " intensity " << intensity;
                }
                ASSERT_GE(differing, 1);
                ASSERT_LE(differing, 12);
            }
        }
    }
}

TEST_F(Morph, BaseIsOnlyRead)
{
    setClock(1000000000u);
    Figure target = FigurePresets[7];
    Figure base = FigurePresets[7];
    deform(target, base);
    EXPECT_EQ(std::memcmp(&base, &FigurePresets[7], sizeof base), 0);
}

// Every coefficient at the same value v; the clock of the worked example
// changes indices 4 (k 5, +), 12 (k 10, +), 16 (k 5, -), 19 (k 7, +),
// 23 (k 2, +) and 26 (k 8, -) once each.
Figure uniformFigure(float v)
{
    Figure figure{};
    // Weights stay at 0.25, so v reaches the coefficients only.
    for (int i = 0; i < figureValueCount; ++i)
        setFigureValue(figure, i, i % 7 == 6 ? 0.25f : v);
    return figure;
}

// k counts steps of 1 / 4500; sign is the direction before any reflection.
struct SingleChange {
    int index;
    int k;
    int sign;
};
const SingleChange singleChanges[] = {{4, 5, 1}, {12, 10, 1}, {16, 5, -1}, {19, 7, 1}, {23, 2, 1}, {26, 8, -1}};

// Holds for intensity 5 alone, where the divisor is 7000 - 500 * 5.
float step(int k) { return static_cast<float>(k / 4500.0); }

TEST_F(Morph, OnlyValuesBeyondOneAreReflected)
{
    // Exactly 1 and -1 move either way; beyond them a value only moves back.
    settings.IntensityDeformation = 5;
    for (float v : {1.0f, -1.0f, 1.5f, -1.5f}) {
        setClock(1000000000u);
        Figure target = uniformFigure(v);
        const Figure base = target;
        deform(target, base);
        for (const SingleChange& c : singleChanges) {
            // At index 4, drawn upward, 1.5 goes down to 1.5 - 5 / 4500 = 1.4988889, while 1.0
            // still rises to 1.0011111.
            const double direction = v > 1.0f ? -1.0 : v < -1.0f ? 1.0 : c.sign;
            EXPECT_EQ(figureValue(target, c.index), static_cast<float>(v + direction * step(c.k)))
                << "v " << v << " index " << c.index;
        }
    }
}

TEST_F(Morph, NotANumberTurnsANegativeDeltaPositive)
{
    // The second reflection test holds for a NaN value with a negative delta.
    settings.IntensityDeformation = 5;
    setClock(1000000000u);
    // The reflection looks at the target's value, but the sum starts from the base's, or the
    // result would be NaN too. Index 16, drawn as -5 / 4500, thus ends at +0.0011111.
    Figure target = uniformFigure(NAN);
    const Figure base = uniformFigure(0.0f);
    deform(target, base);
    for (const SingleChange& c : singleChanges)
        EXPECT_EQ(figureValue(target, c.index), step(c.k)) << "index " << c.index;
    // Index 0 is not among the changed ones, so it keeps the target's NaN and takes nothing from
    // the base.
    EXPECT_TRUE(std::isnan(figureValue(target, 0)));
}

} // namespace
