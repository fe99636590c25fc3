// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the Linux host window: an SDL window on the X11 driver, hidden
// until the display takes it full-screen, or the window that xscreensaver hands
// over in XSCREENSAVER_WINDOW or on the command line (given_window.h).
//
// Limits: the X11 video driver only.
//
// Libraries: SDL2.
#pragma once

#include "platform/handles.h"

struct SDL_Window;
struct _XDisplay;

SDL_Window* sdlHostWindow();
// SDL's connection to the X server, once the host window is made.
_XDisplay* hostX11Display();
// True when the window belongs to another program (xscreensaver's): the
// display draws into it as it is and never shows, hides or resizes it.
bool hostWindowIsForeign();
// True when another client has destroyed the window: SDL must then not be
// asked to hide it, since it would wait for an unmap that never comes.
bool hostWindowLost();
// Marks the program's own hidden window full-screen for the window manager,
// which reads the mark when the window is mapped: SDL's own way waits up to
// a tenth of a second for the window to change each time it is shown or
// hidden, and a window that already covers the desktop never changes.
// False when the window is not an X window.
bool markHostWindowFullScreen();
// For a display that cannot be opened in a given window: keeps the window
// black and returns only once another client has destroyed it; a signal
// (the owner's SIGTERM) ends the process meanwhile.
void waitForGivenWindowEnd();
// The SDL window behind the host window's handle.
SDL_Window* sdlWindowOf(HostWindow window);
// The X window of the host window, 0 when it has none.
unsigned long hostX11WindowId();
