// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the DirectDraw display's record and its copy step, for the
// display's own file and its tests.
//
// Limits: none.
//
// Libraries: ddraw, gdi32.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include <cstdint>

#include "core/settings.h"

// A monitor's mode: its display device's name, size and depth.
struct MonitorMode {
    wchar_t device[32] = {};
    DWORD width = 0;
    DWORD height = 0;
    DWORD bitsPerPixel = 0;
};
constexpr int monitorModeCapacity = 16;
struct MonitorModes {
    MonitorMode monitors[monitorModeCapacity];
    int32_t count = 0;
};

// Every field is absent until openDisplay succeeds and after closeDisplay.
struct Display {
    IDirectDraw* directDraw = nullptr;
    IDirectDrawSurface* primarySurface = nullptr; // a flipping chain with one back buffer
    IDirectDrawSurface* backBuffer = nullptr;     // borrowed from primarySurface's chain
    DisplayMode mode;                             // the mode openDisplay was given
    // Each monitor's mode as openDisplay found it: closeDisplay, once
    // DirectDraw is released, gives the registry's mode back to any monitor
    // that is not in it again.
    MonitorModes modesBefore;
};

// The modes of the monitors on the desktop now.
MonitorModes currentMonitorModes();
extern Display display;

// Copies bitmap onto surface at (left, top); a copy size of 0 stands for the
// bitmap's own. 0 when the surface could be drawn on, E_FAIL when either is
// absent (and nothing is called), else the code of the surface's GetDC.
HRESULT copyBitmapToSurface(IDirectDrawSurface* surface, HBITMAP bitmap, int32_t left, int32_t top,
                            int32_t copyWidth, int32_t copyHeight);
