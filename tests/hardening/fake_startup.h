// A start-up platform for tests and fuzzing: records what start-up asks of
// the windowing platform and the settings dialog, and can refuse the host
// window or pretend that another instance runs.
#pragma once
#include <cstdint>

#include "host/messages.h"

struct FakeStartup {
    // What the platform answers.
    bool otherInstance = false;
    bool windowFails = false;
    bool taskbarHasForeground = false;
    // What start-up did.
    int classesRegistered = 0;
    int windowsCreated = 0;
    int dialogsShown = 0;
    WindowHandle dialogOwner = nullptr;
    int quitsPosted = 0;
    int foregroundsSet = 0;
    WindowHandle foregroundGiven = nullptr;
};

extern FakeStartup fakeStartup;

// The window that has the foreground at start, and the taskbar's.
WindowHandle fakeForegroundWindow();
WindowHandle fakeTaskbarWindow();

// Clears the record and the host window, keeping the answers.
void resetFakeStartup();
