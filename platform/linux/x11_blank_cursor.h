// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: a pointer shape with no visible pixel, for the saver's windows.
//
// Libraries: Xlib.
#pragma once
#include <X11/Xlib.h>

// A new cursor of one transparent pixel, made on window's screen; 0 when
// it cannot be made. The caller frees it (XFreeCursor).
Cursor makeBlankCursor(Display* display, Window window);
