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
