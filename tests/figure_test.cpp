/*
 * Checks how a figure's weighted affine maps are indexed, applied to a point and chosen at random.
 * The tests of choice mostly use seedForDraw to fix the value of the next draw, so pickMap can be
 * run over all 32768 draws and compared with exact counts, not with statistical estimates. Others
 * seed the generator once and follow its sequence. Most expected values are exact, so a change in
 * rounding or in the order of summing can fail a test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/figure.h"
#include "core/random_source.h"
#include "tests/test_support.h"

namespace {

TEST(Figure, ValueIndexAddressesMapAndPosition)
{
    Figure figure{};
    // Each value is set to its own index, so a field shows where it is addressed: map number times
    // 7 plus the field's place in a, b, c, d, e, f, p. maps[2].e is 2*7 + 4 = 18.
    for (int i = 0; i < figureValueCount; ++i)
        setFigureValue(figure, i, static_cast<float>(i));
    EXPECT_EQ(figure.maps[0].a, 0.0f);
    EXPECT_EQ(figure.maps[0].p, 6.0f);
    EXPECT_EQ(figure.maps[1].a, 7.0f);
    EXPECT_EQ(figure.maps[1].p, 13.0f);
    EXPECT_EQ(figure.maps[2].e, 18.0f);
    EXPECT_EQ(figure.maps[3].c, 23.0f);
    EXPECT_EQ(figure.maps[3].p, 27.0f);
    for (int i = 0; i < figureValueCount; ++i)
        EXPECT_EQ(figureValue(figure, i), static_cast<float>(i));
}

TEST(Figure, ApplyMapUsesTheOldPointForBothCoordinates)
{
    float x = 2.0f, y = 3.0f;
    applyMap(x, y, AffineMap{1.0f, 2.0f, 3.0f, 4.0f, 0.5f, -0.5f, 0.0f});
    EXPECT_EQ(x, 8.5f);  // 1*2 + 2*3 + 0.5
    // Had the new x of 8.5 been used, y would come out as 37.
    EXPECT_EQ(y, 17.5f); // 3*2 + 4*3 - 0.5, not from the new x

    float zx = 123.0f, zy = -4.0f;
    applyMap(zx, zy, AffineMap{});
    EXPECT_EQ(zx, 0.0f);
    EXPECT_EQ(zy, 0.0f);
}

TEST(Figure, ApplyMapRoundsOnceFromDouble)
{
    // (1 + 2^-24) * (1 + 2^-23) in double then rounded differs from rounding
    // the product to float first and adding in float.
    const float a = 1.0f + std::ldexp(1.0f, -23);
    float x = a, y = 0.0f;
    applyMap(x, y, AffineMap{a, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f});
    EXPECT_EQ(x, static_cast<float>(static_cast<double>(a) * a - 1.0));
}

struct SeedPointCase {
    int preset;
    float x, y;
};

class SeedPoint : public testing::TestWithParam<SeedPointCase> {};

TEST_P(SeedPoint, GivesTheKnownStart)
{
    const SeedPointCase& c = GetParam();
    RandomSource random;
    seed(random, 77);
    const uint32_t stateBefore = random.state;
    // Left unset on purpose of the check: seedPoint must write both coordinates, whatever they
    // held before.
    float x, y;
    seedPoint(FigurePresets[c.preset], x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(random.state, stateBefore) << "seedPoint makes no draws";
}

INSTANTIATE_TEST_SUITE_P(Presets, SeedPoint,
                         testing::Values(SeedPointCase{0, 0.0f, 0.0f},
                                         SeedPointCase{14, std::ldexp(1.0f, -100), std::ldexp(1.0f, -100)},
                                         SeedPointCase{2, -0.07692307f, 0.14685315f}));

// Reseeds for each n, so every possible draw is used exactly once and the four counts always add
// up to 32768.
std::array<int, 4> mapCounts(const Figure& figure)
{
    std::array<int, 4> counts{};
    RandomSource random;
    for (int32_t n = 0; n <= 32767; ++n) {
        seedForDraw(random, n);
        ++counts[pickMap(figure, random)];
    }
    return counts;
}

int mapAtDraw(const Figure& figure, int32_t n)
{
    RandomSource random;
    seedForDraw(random, n);
    return pickMap(figure, random);
}

TEST(PickMap, CountsOverEveryDraw)
{
    EXPECT_EQ(mapCounts(FigurePresets[2]), (std::array<int, 4>{8192, 8192, 8192, 8192}));
    // A map's share is its count over 32768: 328 is about 1 percent and 27852 about 85 percent.
    EXPECT_EQ(mapCounts(FigurePresets[0]), (std::array<int, 4>{328, 27852, 2294, 2294}));
    EXPECT_EQ(mapCounts(FigurePresets[15]), (std::array<int, 4>{7537, 11796, 1966, 11469}));
}

TEST(PickMap, TopDrawChoosesMapThreeWhereWeightsFallShort)
{
    // The weights are summed in double: in a float sum presets 6 and 16
    // would reach exactly 1 and never choose map 3.
    for (int preset : {6, 8, 10, 12, 16})
        EXPECT_EQ(mapAtDraw(FigurePresets[preset], 32767), 3) << "preset " << preset;
    // Here the running sum already reaches 1 at map 1 or map 2, so the later maps are left out
    // even at the highest draw.
    for (int preset : {5, 7, 9, 13, 14})
        EXPECT_EQ(mapAtDraw(FigurePresets[preset], 32767), preset == 9 || preset == 13 ? 1 : 2)
            << "preset " << preset;
}

TEST(PickMap, PresetsThatNeverChooseSomeMaps)
{
    for (int preset : {5, 7, 9, 13, 14})
        EXPECT_EQ(mapCounts(FigurePresets[preset])[3], 0) << "preset " << preset;
    for (int preset : {9, 13})
        EXPECT_EQ(mapCounts(FigurePresets[preset])[2], 0) << "preset " << preset;
}

TEST(PickMap, DrawZeroChoosesMapZeroForEveryPreset)
{
    for (int preset = 0; preset < presetCount; ++preset)
        EXPECT_EQ(mapAtDraw(FigurePresets[preset], 0), 0) << "preset " << preset;
    // Even a zero weight wins at r = 0, but at no other draw.
    Figure zeroFirst = FigurePresets[2];
    // Changes a copy, leaving the shared preset as it is for other tests. Draw 1 gives r of about
    // 0.00003, already above the zero weight, so map 1 takes it.
    zeroFirst.maps[0].p = 0.0f;
    EXPECT_EQ(mapAtDraw(zeroFirst, 0), 0);
    EXPECT_EQ(mapAtDraw(zeroFirst, 1), 1);
}

TEST(PickMap, ATieWithTheRunningSumChoosesTheCurrentMap)
{
    // r is the float nearest to n * 32769 / 2^30. A weight equal to the r of
    // draw n still takes that draw, and the next draw goes past it. At 513
    // that float differs from the one nearest to n / 32767, and 32766 gives
    // 0.999969482421875.
    struct Tie {
        int32_t n;
        float r;
    };
    for (const Tie& tie : {Tie{16383, static_cast<float>(16383 * 32769.0 / 1073741824.0)},
                           Tie{513, 0.015655994415283203f}, Tie{32766, 0.999969482421875f}}) {
        Figure figure{};
        figure.maps[0].p = tie.r;
        // A weight of 1 takes every draw that gets past map 0, so the result shows only on which
        // side of the tie a draw falls.
        figure.maps[1].p = 1.0f;
        EXPECT_EQ(mapAtDraw(figure, tie.n), 0) << "draw " << tie.n;
        EXPECT_EQ(mapAtDraw(figure, tie.n + 1), 1) << "draw " << tie.n + 1;
    }
}

TEST(PickMap, FirstTenChoicesAfterSeedZeroOnPresetZero)
{
    RandomSource random;
    seed(random, 0);
    std::array<int, 10> maps{};
    for (int& m : maps)
        m = pickMap(FigurePresets[0], random);
    // Follows one generator without reseeding. The second draw is 7719; map 0 takes draws 0 to 327
    // and map 1 the next 27852, so the second choice is 1.
    EXPECT_EQ(maps, (std::array<int, 10>{0, 1, 1, 1, 1, 1, 1, 3, 1, 3}));
}

TEST(PickMap, DrawsExactlyOnce)
{
    RandomSource random;
    seed(random, 0);
    pickMap(FigurePresets[4], random);
    // 7719 is the second draw after seed 0. If pickMap drew twice or not at all, a different
    // number would come next.
    EXPECT_EQ(next(random), 7719);
}

TEST(Figure, InfinitiesAndNaNsPassThroughUnchecked)
{
    float x = INFINITY, y = 1.0f;
    applyMap(x, y, AffineMap{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(x, INFINITY);
    EXPECT_TRUE(std::isnan(y)); // 0 * infinity
    float big = 3e38f, other = 0.0f;
    // 3e38 doubled is 6e38, beyond the float maximum of about 3.4e38, so the stored result becomes
    // infinity.
    applyMap(big, other, AffineMap{2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(big, INFINITY) << "no range check holds a growing point back";
    float nx = NAN, ny = 0.0f;
    // NaN times 0 is still NaN, so a bad x spoils y even though the map gives x no weight there.
    applyMap(nx, ny, AffineMap{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(std::isnan(nx));
    EXPECT_TRUE(std::isnan(ny));
}

} // namespace
