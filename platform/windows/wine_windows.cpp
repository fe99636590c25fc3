// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the test for Wine and the taking away of a window without its
// hide (wine_windows.h).
//
// Limits: none.
//
// Libraries: kernel32, user32.
#include "platform/windows/wine_windows.h"

bool underWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

void dropVisibleStyleBeforeDestroying(HWND window)
{
    if (underWine())
        SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~WS_VISIBLE);
}
