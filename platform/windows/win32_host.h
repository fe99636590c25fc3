// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: what the Win32 platform files share: the module instance given to
// WinMain, the host window and its device context, and the host window's
// procedure.
//
// Limits: none.
//
// Libraries: user32.
#pragma once
#include <windows.h>

#include "platform/handles.h"

// The Win32 layer's process state.
struct Win32Process {
    HINSTANCE instance = nullptr; // the module instance WinMain was given: the dialog and windows come from it
    HANDLE instanceMutex = nullptr; // the single-instance mutex, held until the process ends
    HWND hostWindow = nullptr;    // the host window createHostWindow made; the cover windows' input goes to it
    HDC hostDC = nullptr;         // its device context, taken when it was made: the display's bitmaps are made for it
};
extern Win32Process win32Process;

// The Win32 window behind a host window's handle, and the handle of one.
inline HWND windowOf(HostWindow window) { return reinterpret_cast<HWND>(window); }
inline HostWindow hostWindowOf(HWND window) { return reinterpret_cast<HostWindow>(window); }

// The host window's procedure: its messages become host events
// (hostWindowEvent); what the program has no words for goes to DefWindowProcA.
LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
