// Which monitors a run covers with windows of its own: every monitor beside
// the primary, which the full-screen display takes.
#pragma once
#include <cstdint>

#include "platform/picture_window.h"

// The monitors to cover, in the order listed: every monitor but the primary
// (flagged so, or else the one at the desktop's origin), leaving out those
// of no size and those that overlap the primary, whose picture they would
// hide. With no primary among them, nothing is covered. Writes at most
// capacity areas and returns how many it wrote.
int32_t placeCoverWindows(const MonitorInfo* monitors, int32_t count, ScreenRect* areas, int32_t capacity);
