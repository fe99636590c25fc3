/*
 * Books slots on a steady clock; startPacing must come first.
 */
#include "app/frame_pacer.h"

#include "platform/pacing.h"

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
        // Adding to the slot, not to now, keeps oversleeping from slowing the rate.
        pacer.nextSlot += pacer.period;
    } else if (now - pacer.nextSlot > pacer.period) {
        pacer.nextSlot = now + pacer.period;
    } else {
        pacer.nextSlot += pacer.period;
    }
}

void stopPacing(FramePacer&) { endPacedSleeps(); }
