// The calendar clock, chosen at link time: the system clock in the saver,
// a simulated one in the headless renderer and the tests.
#pragma once
#include <cstdint>

// Whole seconds since 1970-01-01 00:00:00 UTC, truncated to 32 bits.
uint32_t clockSeconds();
