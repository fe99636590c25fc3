// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the frame loop's Win32 calls: one PeekMessageA per frame, translated
// and dispatched, the validation that answers a paint message, the default
// window procedure, and the cursor.
//
// Limits: none.
//
// Libraries: user32.
#include <windows.h>

#include "platform/entry_points.h"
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
    // The host window is validated, so an idle queue holds no paint message
    // and GetMessageA would wait for input: peek instead, and stand in the
    // paint message that an idle window used to bring (wParam 0, so that the
    // exit code is the same), with nothing to dispatch.
    if (!PeekMessageA(&retrieved, nullptr, 0, 0, PM_REMOVE)) {
        message = HostMessage{win32Process.hostWindow, WM_PAINT, 0, 0};
        return false;
    }
    message.window = retrieved.hwnd;
    message.message = retrieved.message;
    message.wParam = retrieved.wParam;
    message.lParam = retrieved.lParam;
    return retrieved.message != WM_QUIT;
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

void validateWindow(WindowHandle window)
{
    PAINTSTRUCT paint;
    BeginPaint(static_cast<HWND>(window), &paint);
    EndPaint(static_cast<HWND>(window), &paint);
}

void hideCursor() { ShowCursor(FALSE); }

LRESULT CALLBACK hostWindowClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return hostWindowProc(window, message, wParam, lParam);
}
