// Platform: POSIX (any system with a monotonic clock).
//
// Provides: the steady clock and the sleep of frame pacing
// (platform/pacing.h): CLOCK_MONOTONIC, and an absolute clock_nanosleep
// that resumes after a signal.
//
// Limits: a sleep ends no earlier than its deadline and as late as the
// kernel's timer slack (about 50 us) after it.
//
// Libraries: the C library (librt's clock functions are in glibc).
#include "platform/pacing.h"

#include <cerrno>
#include <ctime>

int64_t steadyNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void sleepUntil(int64_t deadline)
{
    const timespec until{static_cast<time_t>(deadline / 1000000000), static_cast<long>(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void beginPacedSleeps()
{
    // Not needed on this platform: sleeps are as fine as the kernel's timers.
}

void endPacedSleeps()
{
    // Not needed on this platform.
}
