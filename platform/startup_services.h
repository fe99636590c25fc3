// Start-up services: what start-up takes from the windowing platform, one
// file per platform.
#pragma once

#include <cstdint>

#include "platform/handles.h"

// True when another instance of the program is running.
bool otherInstanceRunning();
// The window that has the foreground, or null.
ForegroundWindow foregroundWindow();
// The taskbar (a dock), or null when there is none.
ForegroundWindow taskbarWindow();
void setForegroundWindow(ForegroundWindow window);
// Registers the host window's class, and makes, shows and updates the host
// window (taking its device context, where the platform draws through one);
// createHostWindow returns the window, or null when it cannot make it. What
// happens to it goes to hostWindowEvent (platform/entry_points.h), also
// while it is being made.
void registerHostClass(void* moduleInstance);
HostWindow createHostWindow(void* moduleInstance, int32_t showCommand);
// The offset of the run's seeds in the host window just made: 0 in a window
// of the program's own; in a window given by another program (one head of
// xscreensaver's), an offset of that window's own, so that heads started in
// the same second show other figures.
uint32_t hostWindowSeedOffset();
void postQuitMessage();
