// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the Linux host window, through Xlib on the process's one X
// connection: a window of the program's own, hidden until the display
// takes it full-screen, or the window that xscreensaver hands over in
// XSCREENSAVER_WINDOW or on the command line (given_window.h).
//
// Limits: X11 only.
//
// Libraries: Xlib.
#pragma once

#include "platform/handles.h"

struct _XDisplay;

// The process's connection to the X server of DISPLAY, opened on first use
// (the settings dialog's toolkit opens its own); null when there is none.
_XDisplay* x11Connection();
// The host window's connection, once the host window is made (null before).
_XDisplay* hostX11Display();
// The host window's X window, 0 before it is made.
unsigned long hostX11WindowId();
// True when the window belongs to another program (xscreensaver's): the
// display draws into it as it is and never shows, hides or resizes it.
bool hostWindowIsForeign();
// True when another client has destroyed the window.
bool hostWindowLost();
// Marks the program's own hidden window full-screen for the window manager,
// which reads the mark when the window is mapped. False when there is no
// window of the program's own.
bool markHostWindowFullScreen();
// Maps the program's own window above the others and gives it the keyboard
// focus (through the window manager, where there is one).
void showHostWindow();
void hideHostWindow();
// The host window's size as the X server last told it.
void hostWindowSize(int& width, int& height);
// True once after the X server said that part of the host window must be
// drawn again (it has painted it black).
bool takeHostWindowExposure();
// Shows the pointer over the host window again (for a message box).
void showHostCursor();
// For a display that cannot be opened in a given window: keeps the window
// black and returns only once another client has destroyed it; a signal
// (the owner's SIGTERM) ends the process meanwhile.
void waitForGivenWindowEnd();
