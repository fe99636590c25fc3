// What the Win32 platform files share: the module instance given to WinMain
// and the window procedure that the host window's class is registered with.
#pragma once
#include <windows.h>

// The module instance, retained by createHostWindow for the settings dialog.
extern HINSTANCE hostInstance;

// The host window's class procedure: hands every message to hostWindowProc.
LRESULT CALLBACK hostWindowClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
