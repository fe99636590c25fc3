#include <gtest/gtest.h>

#include <vector>

#include "core/random_source.h"
#include "tests/test_support.h"
#include "platform/headless/headless.h"

namespace {

struct SequenceCase {
    uint32_t seedValue;
    std::vector<int32_t> expected;
};

class RandomSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(RandomSequence, FirstDrawsAfterSeed)
{
    const SequenceCase& c = GetParam();
    seed(c.seedValue);
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(next(), c.expected[i]) << "draw " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSequence,
                         testing::Values(SequenceCase{0, {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612}},
                                         SequenceCase{1, {41, 18467, 6334, 26500, 19169}},
                                         SequenceCase{1000000000, {18686, 28840, 29787, 31391, 28529}}));

TEST(RandomSource, DrawsStayWithinFifteenBitsFromAnyState)
{
    // States with bit 31 set after the step must not leak into the result.
    for (uint32_t s : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xDEADBEEFu, 0x12345678u}) {
        seed(s);
        for (int i = 0; i < 1000; ++i) {
            const int32_t n = next();
            ASSERT_GE(n, 0);
            ASSERT_LE(n, 32767);
        }
    }
}

TEST(RandomSource, OddAndSignDrawExactlyOnce)
{
    // Seed 0 draws 38 (even), then 7719 (odd).
    seed(0);
    EXPECT_FALSE(nextOdd());
    EXPECT_TRUE(nextOdd());
    EXPECT_EQ(next(), 21238);

    seed(0);
    EXPECT_EQ(nextSign(), 1);
    EXPECT_EQ(nextSign(), -1);
    EXPECT_EQ(next(), 21238);
}

TEST(RandomSource, ClockSeedsWithinOneSecondRepeat)
{
    resetProcessState();
    headlessRun.clockBase = 1000000000u;
    seedFromClock();
    const int32_t first = next();
    EXPECT_EQ(first, 18686);
    headlessRun.framesPresented = 59; // still the same second at 60 frames a second
    seedFromClock();
    EXPECT_EQ(next(), first);
    headlessRun.framesPresented = 60;
    seedFromClock();
    EXPECT_EQ(randomSource.state, 1000000001u);
}

} // namespace
