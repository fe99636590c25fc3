// The host window's state and procedure: a key press, a mouse move of more
// than two pixels, the window's destruction or, once the run has set up its
// display, the loss of the activation ends the run.
#pragma once
#include <cstdint>

#include "platform/messages.h"

// The host window's activation, as its last activation message (WM_ACTIVATE
// or WM_ACTIVATEAPP) gave it, and whether losing it ends the run: the run
// sets endsRun once its display is set up, so that the activation changes of
// the display's own set-up do not count.
struct ActivationMemo {
    bool active = false;
    bool endsRun = false;
};

// The shared program's process state, one per process: what start-up, the
// host window procedure and the run loop share.
struct HostProcess {
    WindowHandle hostWindow = nullptr;      // the HostWindow, once made
    void* hostDC = nullptr;                 // its device context, where the platform has one
    WindowHandle savedForeground = nullptr; // given back at the common end
    uint8_t running = 1;                    // only the window procedure clears it
    HostMessage lastMessage;                // the run's last retrieval; the exit code is its wParam
    // The movement test's memory of the last mouse move; never reset.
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

intptr_t hostWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
