// Start-up services: what start-up takes from the windowing platform, one
// file per platform.
#pragma once

#include "platform/messages.h"

// True when another instance of the program is running.
bool otherInstanceRunning();
// The window that has the foreground, or null.
WindowHandle foregroundWindow();
// The taskbar (a dock), or null when there is none.
WindowHandle taskbarWindow();
void setForegroundWindow(WindowHandle window);
// Registers the host window's class, and makes, shows and updates the host
// window, taking hostDC; createHostWindow returns false when it cannot.
void registerHostClass(void* moduleInstance);
bool createHostWindow(void* moduleInstance, int32_t showCommand);
void postQuitMessage();
