// Platform: Windows (Win32, XP and later; Wine).
//
// Provides: the steady clock and the sleep of frame pacing
// (platform/pacing.h): the performance counter, and Sleep in whole
// milliseconds until the deadline has passed, with the system timer set to
// 1 ms for the length of a run.
//
// Limits: a sleep ends up to about a millisecond after its deadline; where
// the timer period cannot be set it can end a whole tick (15.6 ms) late.
//
// Libraries: kernel32 (QueryPerformanceCounter, Sleep), winmm (timeBeginPeriod).
#include <windows.h>
#include <mmsystem.h>

#include "platform/pacing.h"

namespace {

struct Win32Pacing {
    LARGE_INTEGER frequency{}; // counter ticks per second, 0 until first asked
    bool timerPeriodSet = false;
};
Win32Pacing win32Pacing;

int64_t counterFrequency()
{
    if (win32Pacing.frequency.QuadPart == 0)
        QueryPerformanceFrequency(&win32Pacing.frequency);
    return win32Pacing.frequency.QuadPart > 0 ? win32Pacing.frequency.QuadPart : 1;
}

} // namespace

int64_t steadyNanoseconds()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const int64_t frequency = counterFrequency();
    // Whole seconds and the remainder apart, so that the product cannot overflow.
    return now.QuadPart / frequency * 1000000000 + now.QuadPart % frequency * 1000000000 / frequency;
}

void sleepUntil(int64_t deadline)
{
    for (int64_t now = steadyNanoseconds(); now < deadline; now = steadyNanoseconds()) {
        const int64_t milliseconds = (deadline - now) / 1000000;
        Sleep(static_cast<DWORD>(milliseconds > 0 ? milliseconds : 1));
    }
}

void beginPacedSleeps()
{
    // Sleep to the millisecond rather than the default 15.6 ms tick.
    win32Pacing.timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void endPacedSleeps()
{
    if (win32Pacing.timerPeriodSet)
        timeEndPeriod(1);
    win32Pacing.timerPeriodSet = false;
}
