/*
 * Pins down the numbers a seeded RandomSource gives and the ways of seeding it. Seeding again with
 * the same value restarts the same sequence, so draws can be compared with fixed lists. nextOdd,
 * nextSign and next draw from one shared sequence, so a changed count of draws in one shifts what
 * the others return. The clock tests hand over a function and its context, which lets them move
 * the time at will.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/random_source.h"

namespace {

struct SequenceCase {
    uint32_t seedValue;
    std::vector<int32_t> expected;
};

class RandomSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(RandomSequence, FirstDrawsAfterSeed)
{
    const SequenceCase& c = GetParam();
    RandomSource random;
    seed(random, c.seedValue);
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(next(random), c.expected[i]) << "draw " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSequence,
                         testing::Values(SequenceCase{0, {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612}},
                                         SequenceCase{1, {41, 18467, 6334, 26500, 19169}},
                                         SequenceCase{1000000000, {18686, 28840, 29787, 31391, 28529}}));

TEST(RandomSource, DrawsStayWithinFifteenBitsFromAnyState)
{
    // States with bit 31 set after the step must not leak into the result.
    RandomSource random;
    for (uint32_t s : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xDEADBEEFu, 0x12345678u}) {
        seed(random, s);
        for (int i = 0; i < 1000; ++i) {
            const int32_t n = next(random);
            ASSERT_GE(n, 0);
            ASSERT_LE(n, 32767);
        }
    }
}

TEST(RandomSource, OddAndSignDrawExactlyOnce)
{
    // Seed 0 draws 38 (even), then 7719 (odd).
    RandomSource random;
    seed(random, 0);
    EXPECT_FALSE(nextOdd(random));
    EXPECT_TRUE(nextOdd(random));
    // 21238 is the third draw of seed 0, so it comes up here only if the two calls above used up
    // two draws between them.
    EXPECT_EQ(next(random), 21238);

    // An even draw gives 1 and an odd one -1, so 38 and 7719 become 1 and -1.
    seed(random, 0);
    EXPECT_EQ(nextSign(random), 1);
    EXPECT_EQ(nextSign(random), -1);
    EXPECT_EQ(next(random), 21238);
}

// A clock that reads the seconds it holds.
uint32_t heldSeconds(void* context) { return *static_cast<uint32_t*>(context); }

TEST(RandomSource, ClockSeedsWithinOneSecondRepeat)
{
    uint32_t seconds = 1000000000u;
    const SeedClock clock{heldSeconds, &seconds};
    RandomSource random;
    seedFromClock(random, clock);
    const int32_t first = next(random);
    EXPECT_EQ(first, 18686);
    // The held seconds have not moved, so this puts the source back at its start.
    seedFromClock(random, clock);
    EXPECT_EQ(next(random), first);
    seconds = 1000000001u;
    seedFromClock(random, clock);
    EXPECT_EQ(random.state, 1000000001u);
}

TEST(RandomSource, AClockOffsetGivesASequenceOfItsOwn)
{
    uint32_t seconds = 1000000000u;
    RandomSource primary, further;
    seedFromClock(primary, SeedClock{heldSeconds, &seconds});
    // The third member is added to the reading: 1000000000 + 2654435769 = 3654435769, which still
    // fits in 32 bits.
    seedFromClock(further, SeedClock{heldSeconds, &seconds, 0x9E3779B9u});
    EXPECT_EQ(primary.state, 1000000000u) << "the primary seeds with the clock itself";
    EXPECT_EQ(further.state, 1000000000u + 0x9E3779B9u);
    EXPECT_NE(next(primary), next(further));
    RandomSource unclocked;
    seedFromClock(unclocked, SeedClock{});
    EXPECT_EQ(unclocked.state, 0u) << "a clock without a reading counts as 0 seconds";
}

} // namespace
