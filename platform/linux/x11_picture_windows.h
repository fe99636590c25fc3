// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: what the Linux host window takes from the windows over the
// displays beside the primary: the news that another client destroyed one,
// or that the X server painted part of one black.
//
// Limits: none.
//
// Libraries: none.
#pragma once

// Marks the cover window that is xWindow as gone and returns true; false
// when xWindow is none of them.
bool coverWindowDestroyed(unsigned long xWindow);
// Marks the cover window that is xWindow as showing no picture (the X
// server has painted it black); harmless for any other window.
void coverWindowExposed(unsigned long xWindow);
