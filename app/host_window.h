// The host window's state and what it makes of the platform's events: a key
// press, a pointer move of more than two pixels, a request to close the
// window, the window's destruction or, once the run has set up its display,
// the loss of the focus ends the run.
#pragma once
#include <cstdint>

#include "app/pointer_travel.h"
#include "platform/entry_points.h"
#include "platform/handles.h"

// The host window's focus, as its last focus event gave it, and whether
// losing it ends the run: the run sets endsRun once its display is set up,
// so that the focus changes of the display's own set-up do not count.
struct ActivationMemo {
    bool active = false;
    bool endsRun = false;
    // The loss ended the run: the foreground is where the user took it.
    bool endedRun = false;
};

// The shared program's process state, one per process: what start-up, the
// host window's events and the run loop share. Start-up owns it: it makes
// it fresh (startHostProcess) and keeps the host window the platform made;
// the run loop and hostWindowEvent update it. No platform sees it: a
// platform is handed what it needs (the host window) as arguments.
struct HostProcess {
    HostWindow hostWindow = nullptr;            // the HostWindow, once made
    ForegroundWindow savedForeground = nullptr; // given back at the common end
    uint8_t running = 1;                    // cleared by endHostRun alone
    int32_t exitCode = 0;                   // set as running falls: the ending event's code
    // The movement test's memory of the last pointer move, kept for the
    // whole run.
    PointerTravel pointer;
    ActivationMemo activation;
    // Added to the clock's seconds in the run's seeds: 0, unless the
    // platform runs several such processes side by side, one per monitor
    // (xscreensaver's), which must not all draw the same figures.
    uint32_t seedOffset = 0;
    // The monitors changed: the run places its windows over the other
    // monitors anew, and clears it.
    bool displayChanged = false;
};

extern HostProcess hostProcess;

// Makes the process state fresh for a run in hostWindow (null until the
// host window is made): running, exit code 0, no pointer move seen, not
// active. Start-up calls it before it makes the host window; a run without
// start-up (the renderer's, a test's) before the run.
void startHostProcess(HostWindow hostWindow);

// Ends the run after the frame in progress with exitCode, as a key press
// does; a run already ended keeps the code it ended with.
void endHostRun(int32_t exitCode = 0);

// What the host window makes of an event is hostWindowEvent (platform/entry_points.h).
