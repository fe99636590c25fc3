// The steady clock and the sleep that frame pacing takes from the platform:
// the system's monotonic clock and a sleep that does not spin on a real
// platform, simulated time in the headless one.
#pragma once
#include <cstdint>

// Monotonic time in nanoseconds; only differences mean anything.
int64_t steadyNanoseconds();
// Sleeps until steadyNanoseconds() reaches deadline (at once when it has).
void sleepUntil(int64_t deadline);
// Bracket the sleeps of a run, for a platform whose sleeps are coarse
// unless asked otherwise.
void beginPacedSleeps();
void endPacedSleeps();
