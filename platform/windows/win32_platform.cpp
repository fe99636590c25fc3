// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the frame loop's Win32 calls: one GetMessageA per frame, translated
// and dispatched, the default window procedure, and the cursor.
//
// Limits: none.
//
// Libraries: user32.
#include <windows.h>

#include "app/host_window.h"
#include "platform/window.h"
#include "platform/windows/win32_host.h"

static_assert(messageNull == WM_NULL);
static_assert(messageDestroy == WM_DESTROY);
static_assert(messageActivate == WM_ACTIVATE && messageActivateApp == WM_ACTIVATEAPP);
static_assert(messagePaint == WM_PAINT);
static_assert(messageKeyDown == WM_KEYDOWN);
static_assert(messageSysKeyDown == WM_SYSKEYDOWN);
static_assert(messageMouseMove == WM_MOUSEMOVE);
static_assert(messageLeftButtonDown == WM_LBUTTONDOWN);

bool retrieveMessage(HostMessage& message)
{
    MSG& retrieved = win32Process.retrieved;
    const BOOL result = GetMessageA(&retrieved, nullptr, 0, 0);
    message.window = retrieved.hwnd;
    message.message = retrieved.message;
    message.wParam = retrieved.wParam;
    message.lParam = retrieved.lParam;
    return result > 0; // 0 for WM_QUIT, -1 for a failed call: nothing to dispatch
}

void wakeFrameLoop(WindowHandle window, uintptr_t wParam)
{
    PostMessageA(static_cast<HWND>(window), WM_NULL, wParam, 0);
}

void dispatchMessage(const HostMessage& message)
{
    MSG record = win32Process.retrieved;
    record.hwnd = static_cast<HWND>(message.window);
    record.message = message.message;
    record.wParam = message.wParam;
    record.lParam = message.lParam;
    TranslateMessage(&record);
    DispatchMessageA(&record);
}

intptr_t defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return DefWindowProcA(static_cast<HWND>(window), message, wParam, lParam);
}

void hideCursor() { ShowCursor(FALSE); }

LRESULT CALLBACK hostWindowClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return hostWindowProc(window, message, wParam, lParam);
}
