// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: what the Win32 platform files do differently under Wine: the test
// for Wine, and the taking away of a top-level window without the hide that
// Wine makes wait for a window manager.
//
// Limits: none.
//
// Libraries: kernel32, user32.
#pragma once
#include <windows.h>

// True when the program runs under Wine.
bool underWine();

// Wine (8.0) hands a top-level window with a caption, or one that covers a
// monitor, to the X window manager, and hiding such a window waits until
// the manager has taken it back: with no window manager, two seconds for
// each window, which stays on the screen meanwhile. DestroyWindow, and
// EndDialog before it, hide only a window with the visible style. Under
// Wine this takes the style away from a window that is about to be
// destroyed, which then goes at once; elsewhere it does nothing.
void dropVisibleStyleBeforeDestroying(HWND window);
