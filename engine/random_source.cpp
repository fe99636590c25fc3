/*
 * One shared 32-bit linear congruential state, wrapping modulo 2^32: each draw steps it and yields
 * bits 16 to 30, 0 to 32767.
 */
#include "engine/random_source.h"

#include "engine/clock.h"

RandomSource randomSource;

void seed(uint32_t value) { randomSource.state = value; }

void seedFromClock() { seed(clockSeconds()); }

int32_t next()
{
    randomSource.state = randomSource.state * 214013u + 2531011u;
    return static_cast<int32_t>((randomSource.state >> 16) & 0x7FFFu);
}

bool nextOdd() { return (next() & 1) != 0; }

int16_t nextSign() { return nextOdd() ? -1 : 1; }
