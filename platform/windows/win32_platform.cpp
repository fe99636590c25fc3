// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the host window's procedure, which turns its Win32 messages into
// the program's host events and leaves the rest to DefWindowProcA; the frame
// loop's pump (one PeekMessageA a frame, translated and dispatched), and the
// cursor.
//
// Limits: none.
//
// Libraries: user32.
#include <windows.h>

#include "platform/entry_points.h"
#include "platform/pacing.h"
#include "platform/window.h"
#include "platform/windows/win32_host.h"

void pumpHostEvents()
{
    // The host window is validated, so an idle queue holds no paint message
    // and GetMessageA would wait for input: peek instead, so that frames go
    // on without input. The quit message is not dispatched and ends nothing.
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The frame loop's pump takes one message a frame: a message that comes
// during the sleep waits for the next frame, as it always has here.
bool waitForHostEvents(int64_t deadline)
{
    sleepUntil(deadline);
    return false;
}

void hideCursor() { ShowCursor(FALSE); }

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        hostWindowEvent({HostEventKind::keyPressed, static_cast<uint32_t>(wParam)});
        return 0;
    case WM_DESTROY:
        // No quit message is posted: the run ends after its frame.
        hostWindowEvent({HostEventKind::windowGone});
        return 0;
    case WM_PAINT: {
        // Nothing is drawn, but the window is validated: an update region
        // left standing would bring paint messages without end, and a modal
        // loop (the settings dialog, a message box) shows its window only
        // once the queue is idle.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        hostWindowEvent({HostEventKind::exposed});
        return 0;
    }
    case WM_MOUSEMOVE:
        hostWindowEvent({HostEventKind::pointerMoved, static_cast<uint32_t>(wParam), static_cast<SHORT>(LOWORD(lParam)),
                         static_cast<SHORT>(HIWORD(lParam))});
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            hostWindowEvent({HostEventKind::focusLost, static_cast<uint32_t>(wParam)});
        else
            hostWindowEvent({HostEventKind::focusGained});
        break;
    case WM_ACTIVATEAPP:
        hostWindowEvent({wParam ? HostEventKind::focusGained : HostEventKind::focusLost});
        break;
    case WM_DISPLAYCHANGE:
        hostWindowEvent({HostEventKind::monitorsChanged});
        break;
    case WM_SYSKEYDOWN:
        // Alt+F4: the default handling closes the window (under Wine through
        // a posted command, a frame later); the run ends with F4's code.
        if (wParam == VK_F4 && (static_cast<uint32_t>(lParam) & (1u << 29)) != 0)
            hostWindowEvent({HostEventKind::closeRequested, VK_F4});
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
