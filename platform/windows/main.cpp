// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the screen saver's entry point: the system starts it with /s, /c,
// /p and the like; the module instance is kept for the Win32 files, and
// startQuillane does the rest.
//
// Limits: none.
//
// Libraries: kernel32 (WinMain).
#include <windows.h>

#include "platform/entry_points.h"
#include "platform/windows/win32_host.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR argumentText, int showCommand)
{
    win32Process.instance = instance;
    return startQuillane(instance, argumentText ? argumentText : "", showCommand);
}
