// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the screen saver's entry point: the system starts it with /s, /c,
// /p and the like; startQuillane does the rest.
//
// Limits: no /p preview yet: it runs nothing.
//
// Libraries: kernel32 (WinMain).
#include <windows.h>

#include "app/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR argumentText, int showCommand)
{
    return startQuillane(instance, argumentText ? argumentText : "", showCommand);
}
