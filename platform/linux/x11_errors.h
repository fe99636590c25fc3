// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: X errors on Linux: Xlib's default handler ends the process on the
// first error, which a window destroyed by another client (or a focus owner
// that has gone away) would cause. The program's handler records the error
// instead, so that such a window can be noticed and the run ended cleanly.
//
// Limits: one watched window per process.
//
// Libraries: Xlib.
#pragma once
#include <cstdint>

// Installs the recording handler in place of whatever handler is current
// (Xlib's or FLTK's). Harmless to call more than once.
void installX11ErrorHandler();

// The window whose BadWindow or BadDrawable errors count as its loss.
void watchX11Window(unsigned long window);
// True once an error has said that the watched window no longer exists.
bool watchedX11WindowLost();
