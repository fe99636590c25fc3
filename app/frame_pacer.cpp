/*
 * Keeps a running deadline in steady nanoseconds, which each completed wait moves on; startPacing
 * must come first and stopPacing last.
 */
#include "app/frame_pacer.h"

#include "platform/pacing.h"
#include "platform/window.h"

void startPacing(FramePacer& pacer)
{
    beginPacedSleeps();
    pacer.nextSlot = steadyNanoseconds() + pacer.period;
}

void waitForFrameSlot(FramePacer& pacer)
{
    const int64_t now = steadyNanoseconds();
    if (now < pacer.nextSlot) {
        sleepUntil(pacer.nextSlot);
        pacer.nextSlot += pacer.period;
    } else if (now - pacer.nextSlot > pacer.period) {
        // With a period of 16666666 ns, 20 ms late restarts the schedule; 10 ms late keeps it.
        pacer.nextSlot = now + pacer.period;
    } else {
        pacer.nextSlot += pacer.period;
    }
}

bool waitForFrameSlotOrHostEvent(FramePacer& pacer)
{
    // The second reading catches a slot that came during the wait.
    if (steadyNanoseconds() < pacer.nextSlot && waitForHostEvents(pacer.nextSlot) &&
        steadyNanoseconds() < pacer.nextSlot)
        return false;
    waitForFrameSlot(pacer);
    return true;
}

void stopPacing(FramePacer&) { endPacedSleeps(); }
