/*
 * Wraps the inline step nextFrom around a stored state, so draws made here continue the sequence
 * of loops that keep the state themselves.
 */
#include "core/random_source.h"

uint32_t clockSeed(const SeedClock& clock)
{
    const uint32_t seconds = clock.seconds ? clock.seconds(clock.context) : 0u;
    // The sum wraps modulo 2^32.
    return seconds + clock.offset;
}

void seed(RandomSource& source, uint32_t value) { source.state = value; }

void seedFromClock(RandomSource& source, const SeedClock& clock) { seed(source, clockSeed(clock)); }

int32_t next(RandomSource& source) { return nextFrom(source.state); }

bool nextOdd(RandomSource& source) { return (next(source) & 1) != 0; }

int16_t nextSign(RandomSource& source) { return nextOdd(source) ? -1 : 1; }
