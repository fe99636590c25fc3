// Which monitors a run covers with windows of its own: every monitor beside
// the primary, which the full-screen display takes.
#pragma once
#include <cstdint>

#include "platform/picture_window.h"

// The areas to cover: every part of a monitor that no window covers. First,
// in the order listed, every monitor but the primary (flagged so, or else
// the one at the desktop's origin) that does not overlap the primary,
// whole; then, of each monitor that overlaps the primary (a monitor half
// over it, an output's own monitor beside the half of it that the primary
// is), the parts that neither the primary nor a cover placed before covers,
// as rectangles, so that no cover hides the primary's picture. Monitors of
// no size are left out. With no primary among them, nothing is covered.
// Writes at most capacity areas and returns how many it wrote.
int32_t placeCoverWindows(const MonitorInfo* monitors, int32_t count, ScreenRect* areas, int32_t capacity);
