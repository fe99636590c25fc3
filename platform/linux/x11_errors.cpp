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

// The window whose errors count as its loss, and whether one has.
struct WatchedWindow {
    unsigned long window = 0;
    bool lost = false;
};
WatchedWindow watched;

int recordXError(Display*, XErrorEvent* error)
{
    if (watched.window != 0 && error->resourceid == watched.window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        watched.lost = true;
    return 0;
}

} // namespace

void installX11ErrorHandler() { XSetErrorHandler(recordXError); }

void watchX11Window(unsigned long window)
{
    watched = WatchedWindow{window, false};
}

bool watchedX11WindowLost() { return watched.lost; }
