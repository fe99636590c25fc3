// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the monitors as the X server has them now (RandR 1.5: every
// monitor that a window manager sees, monitors split with xrandr
// --setmonitor included), and where a window lies on the desktop.
//
// Limits: a server without RandR 1.5 lists none: the caller falls back to
// the screen as one monitor.
//
// Libraries: Xlib, Xrandr.
#pragma once
#include <cstdint>

#include "platform/picture_window.h"

struct _XDisplay;

// Up to capacity monitors, primary as RandR flags it; returns how many (0
// when the server cannot say).
int32_t listX11Monitors(_XDisplay* display, MonitorInfo* monitors, int32_t capacity);
// The window's rectangle in root coordinates; false when it has none.
bool x11WindowArea(_XDisplay* display, unsigned long window, ScreenRect& area);
// True when area holds the centre of other.
bool holdsCentreOf(const ScreenRect& area, const ScreenRect& other);
