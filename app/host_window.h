// The host window's state and procedure: a key press, a mouse move of more
// than two pixels, the window's destruction or, once the run has set up its
// display, the loss of the activation ends the run.
#pragma once
#include <cstdint>

#include "platform/entry_points.h"
#include "platform/messages.h"

// The host window's activation, as its last activation message (WM_ACTIVATE
// or WM_ACTIVATEAPP) gave it, and whether losing it ends the run: the run
// sets endsRun once its display is set up, so that the activation changes of
// the display's own set-up do not count.
struct ActivationMemo {
    bool active = false;
    bool endsRun = false;
    // The loss ended the run: the foreground is where the user took it.
    bool endedRun = false;
};

// The shared program's process state, one per process: what start-up, the
// host window procedure and the run loop share. Start-up owns it: it makes
// it fresh (startHostProcess) and keeps the host window the platform made;
// the run loop and the host window procedure update it. No platform sees
// it: a platform is handed what it needs (the host window) as arguments.
struct HostProcess {
    WindowHandle hostWindow = nullptr;      // the HostWindow, once made
    WindowHandle savedForeground = nullptr; // given back at the common end
    uint8_t running = 1;                    // cleared by the window procedure (or endHostRun) alone
    HostMessage lastMessage;                // the run's last retrieval; the exit code is its wParam
    // The movement test's memory of the last mouse move, kept for the
    // whole run.
    bool mouseMoveSeen = false;
    int16_t lastMouseX = 0;
    int16_t lastMouseY = 0;
    ActivationMemo activation;
    // Added to the clock's seconds in the run's seeds: 0, unless the
    // platform runs several such processes side by side, one per monitor
    // (xscreensaver's), which must not all draw the same figures.
    uint32_t seedOffset = 0;
    // A WM_DISPLAYCHANGE arrived: the run places its windows over the
    // other monitors anew, and clears it.
    bool displayChanged = false;
};

extern HostProcess hostProcess;

// Makes the process state fresh for a run in hostWindow (null until the
// host window is made): running, nothing retrieved, no mouse move seen, not
// active. Start-up calls it before it makes the host window; a run without
// start-up (the renderer's, a test's) before the run.
void startHostProcess(WindowHandle hostWindow);

// Ends the run after the frame in progress, as a key press does.
void endHostRun();

// The host window's procedure is hostWindowProc (platform/entry_points.h).
