// What the shared host code takes from the windowing platform. Each platform
// provides these functions in its own file, chosen at link time.
#pragma once
#include <cstdint>

#include "platform/host_events.h"

// Takes at most one pending message of the window system, never waiting,
// and reports what it says of the host window (or a cover window) to
// hostWindowEvent (platform/entry_points.h); the frame loop calls it once a
// frame. Messages the program has no words for get the platform's own
// default handling here.
void pumpHostEvents();
// Sleeps until steadyNanoseconds() (platform/pacing.h) reaches deadline or,
// sooner, until the window system has something for pumpHostEvents; true
// when it woke for that. A platform that cannot tell sleeps to the deadline
// and returns false.
bool waitForHostEvents(int64_t deadline);
// Hides the mouse cursor.
void hideCursor();
