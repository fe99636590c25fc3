// Frame pacing: at most 60 frames a second, kept by sleeping until each
// frame's slot. A flip or present waits for the vertical blank on some
// systems but not on others (not under Wine, not on a window surface), so
// without it the animation's speed, which counts frames, would follow the
// machine. The run loop owns the pacer: every frame waits for its slot,
// whatever became of its picture.
#pragma once
#include <cstdint>

constexpr int64_t framePeriodNanoseconds = 1000000000 / 60;

struct FramePacer {
    int64_t period = framePeriodNanoseconds;
    int64_t nextSlot = 0; // steady nanoseconds at which the next frame may start
};

// The schedule's start: the frame just shown (the black opening one) has
// taken the slot now, the next frame waits a period.
void startPacing(FramePacer& pacer);
// Sleeps until the frame's slot and books the next one. A frame that is late
// by more than a period starts a new schedule instead of hurrying the frames
// after it.
void waitForFrameSlot(FramePacer& pacer);
// The same, but woken by the window system (waitForHostEvents) before the
// slot: false then, nothing booked, and the caller hears the event and
// asks again; true once the slot has come and the next one is booked.
bool waitForFrameSlotOrHostEvent(FramePacer& pacer);
void stopPacing(FramePacer& pacer);
