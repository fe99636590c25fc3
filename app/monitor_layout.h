// Where the pictures of a run go: centred at Zoom % of the area they fill,
// on the primary monitor (the full-screen display) and, in windows of their
// own, on every other monitor.
#pragma once
#include <cstdint>

#include "platform/picture_window.h"

struct PicturePlace {
    int16_t width = 0;
    int16_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// A picture of (zoom x side) / 100 on each side, formed in 32 bits and kept
// to its low 16, centred in an area of areaWidth x areaHeight (an odd margin
// puts the extra pixel right of and below it).
PicturePlace picturePlace(int32_t areaWidth, int32_t areaHeight, int16_t zoom);

struct CoverPlace {
    ScreenRect window;    // the monitor it covers
    PicturePlace picture; // in the window
};

// The monitors to cover: every monitor but the primary (flagged so, or else
// the one at the desktop's origin), leaving out those of no size and those
// that overlap the primary, whose picture they would hide. With no primary
// among them, nothing is covered. Returns how many places were written, at
// most capacity.
int32_t placeCoverWindows(const MonitorInfo* monitors, int32_t count, int16_t zoom, CoverPlace* places,
                          int32_t capacity);
