// The pseudo-random generator of an animation: a linear congruential
// generator with a 15-bit output, reseeded at fixed points by its users.
// Each animation owns one; nothing here is shared between them.
#pragma once
#include <cstdint>

struct RandomSource {
    uint32_t state = 1;
};

// Where seedFromClock takes its seeds: the calendar clock's whole seconds
// since 1970 (truncated to 32 bits), read through seconds, plus offset.
// The offset gives a further animation a sequence of its own; the primary
// one uses 0, so that it seeds with the clock itself. A clock without a
// reading counts as 0 seconds.
struct SeedClock {
    uint32_t (*seconds)(void* context) = nullptr;
    void* context = nullptr;
    uint32_t offset = 0;
};

// The seed seedFromClock takes now.
uint32_t clockSeed(const SeedClock& clock);

void seed(RandomSource& source, uint32_t value);
void seedFromClock(RandomSource& source, const SeedClock& clock);
// Advances the state and returns 0 to 32767.
int32_t next(RandomSource& source);
// The step of next on a state held by the caller, for tight loops that
// write the state back with seed when they are done.
inline int32_t nextFrom(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}
// One draw: true when it is odd.
bool nextOdd(RandomSource& source);
// One draw: -1 when it is odd, +1 when it is even.
int16_t nextSign(RandomSource& source);
