// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: a message box of the dialog's toolkit (FLTK) outside the
// settings dialog: drawn by this process itself, so that it goes when the
// process ends, however it ends.
//
// Limits: needs an X display; without one it shows nothing and returns.
//
// Libraries: FLTK 1.3, Xlib.
#pragma once

// A modal box centred on the screen, titled caption, with the text and one
// button "OK"; returns when the user closes it.
void showErrorBox(const char* caption, const char* text);
