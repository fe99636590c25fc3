#include "core/random_source.h"

#include "platform/clock.h"

RandomSource randomSource;

void seed(uint32_t value) { randomSource.state = value; }

void seedFromClock() { seed(clockSeconds()); }

int32_t next() { return nextFrom(randomSource.state); }

bool nextOdd() { return (next() & 1) != 0; }

int16_t nextSign() { return nextOdd() ? -1 : 1; }
