// Start-up: refuses a second instance, remembers the foreground window,
// makes the host window, loads the settings, runs one mode from the
// argument text and ends with the common end.
#pragma once
#include <cstdint>

#include "host/messages.h"

enum class RunMode { settingsDialog, animation, none };

// The mode the argument text asks for: a second character of C or c, or an
// empty text, opens the dialog; a second character of S or s runs the
// animation; anything else runs nothing.
RunMode chooseRunMode(const char* argumentText);

// The program: returns the exit code.
int32_t startQuillane(void* moduleInstance, const char* argumentText, int32_t showCommand);

extern WindowHandle savedForeground;

// What start-up takes from the windowing platform, one file per platform.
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
