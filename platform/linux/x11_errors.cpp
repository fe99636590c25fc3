// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the recording X error handler and the watched window's loss (see
// x11_errors.h).
//
// Limits: one watched window per process.
//
// Libraries: Xlib.
#include "platform/linux/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

unsigned long watchedWindow = 0;
bool watchedWindowLost = false;

int recordXError(Display*, XErrorEvent* error)
{
    if (watchedWindow != 0 && error->resourceid == watchedWindow &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        watchedWindowLost = true;
    return 0;
}

} // namespace

void installX11ErrorHandler() { XSetErrorHandler(recordXError); }

void watchX11Window(unsigned long window)
{
    watchedWindow = window;
    watchedWindowLost = false;
}

bool watchedX11WindowLost() { return watchedWindowLost; }
