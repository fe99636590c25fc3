// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: what the Linux host window takes from the SDL display: pointer
// positions in the pixels of the displayed mode.
//
// Limits: none.
//
// Libraries: none.
#pragma once
#include <cstdint>

// A point of the window, in window pixels, as a point of the logical screen
// of the open display (the letterboxed mode); unchanged when none is open.
void windowToModePixels(int windowX, int windowY, int32_t& x, int32_t& y);
