// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the window this process is given to draw in, as xscreensaver
// gives one to its hacks: the id after -window-id or --window-id on the
// command line (xscreensaver-settings' preview passes it), else
// XSCREENSAVER_WINDOW (the daemon's windows, one per monitor). Such a process draws in that window,
// which belongs to xscreensaver, and takes no screen of its own.
//
// Limits: the id is taken as given; whether the window exists is known only
// when the host window is made from it.
//
// Libraries: the C library.
#pragma once

// Takes the window id from the command line, when one is there.
void takeGivenWindowArgument(int argc, char** argv);

// The given window's id; 0 when none is given or its text is not an id (a
// message then says so, once).
unsigned long givenWindow();
