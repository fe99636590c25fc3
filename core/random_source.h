// The one pseudo-random generator of the program: a linear congruential
// generator with a 15-bit output, reseeded at fixed points by its users.
#pragma once
#include <cstdint>

struct RandomSource {
    uint32_t state = 1;
};

extern RandomSource randomSource;

void seed(uint32_t value);
// Seeds with the clock's whole seconds since 1970 (see clock.h).
void seedFromClock();
// Advances the state and returns 0 to 32767.
int32_t next();
// The step of next on a state held by the caller, for tight loops that
// write the state back with seed when they are done.
inline int32_t nextFrom(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}
// One draw: true when it is odd.
bool nextOdd();
// One draw: -1 when it is odd, +1 when it is even.
int16_t nextSign();
