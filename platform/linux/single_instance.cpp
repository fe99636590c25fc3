// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the single-instance test of start-up (otherInstanceRunning):
// the POSIX lock, except for a process given a window of xscreensaver's to
// draw in (one per monitor), which takes no lock and is not refused by one:
// the lock guards the screen that a standalone start takes, and
// xscreensaver's screen is xscreensaver's.
//
// Libraries: none.
#include "platform/startup_services.h"

#include "platform/linux/given_window.h"
#include "platform/posix/instance_lock.h"

bool otherInstanceRunning()
{
    return givenWindow() == 0 && otherProcessHoldsInstanceLock();
}
