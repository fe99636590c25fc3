#include "app/host_window.h"

#include "platform/window.h"

HostProcess hostProcess;

void startHostProcess(WindowHandle hostWindow)
{
    hostProcess = HostProcess{};
    hostProcess.hostWindow = hostWindow;
}

void endHostRun() { hostProcess.running = 0; }

namespace {

void mouseMoved(intptr_t lParam)
{
    const auto bits = static_cast<uint32_t>(static_cast<uintptr_t>(lParam));
    const auto x = static_cast<int16_t>(bits & 0xFFFFu);
    const auto y = static_cast<int16_t>(bits >> 16);
    HostProcess& host = hostProcess;
    if (host.mouseMoveSeen) {
        const int32_t dx = x - host.lastMouseX;
        const int32_t dy = y - host.lastMouseY;
        if (dx > 2 || dx < -2 || dy > 2 || dy < -2)
            host.running = 0;
    } else {
        host.mouseMoveSeen = true;
    }
    host.lastMouseX = x;
    host.lastMouseY = y;
}

// Another program took the foreground (Alt+Tab, a lock screen): the run
// ends, since its exclusive display is gone and its window may be
// minimised with no paint message to keep the frame loop going. The loop
// may be waiting in its retrieval, so it is woken with the message's wParam.
void activationChanged(WindowHandle window, bool active, uintptr_t wParam)
{
    ActivationMemo& activation = hostProcess.activation;
    const bool wasActive = activation.active;
    activation.active = active;
    if (active || !wasActive || !activation.endsRun || !hostProcess.running)
        return;
    hostProcess.running = 0;
    activation.endedRun = true;
    wakeFrameLoop(window, wParam);
}

} // namespace

intptr_t hostWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case messageKeyDown:
    case messageDestroy:
        hostProcess.running = 0;
        return 0;
    case messagePaint:
        // Nothing is drawn, but the window is validated: an update region
        // left standing would bring paint messages without end, and a modal
        // loop (the settings dialog, a message box) shows its window only
        // once the queue is idle.
        validateWindow(window);
        return 0;
    case messageMouseMove:
        mouseMoved(lParam);
        return 0;
    case messageActivate:
        activationChanged(window, (wParam & 0xFFFFu) != 0, wParam);
        return defaultWindowProc(window, message, wParam, lParam);
    case messageActivateApp:
        activationChanged(window, wParam != 0, wParam);
        return defaultWindowProc(window, message, wParam, lParam);
    case messageDisplayChange:
        hostProcess.displayChanged = true;
        return defaultWindowProc(window, message, wParam, lParam);
    default:
        return defaultWindowProc(window, message, wParam, lParam);
    }
}
