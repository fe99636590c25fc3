#include "app/host_window.h"

#include "platform/window.h"

HostProcess hostProcess;

namespace {

void mouseMoved(intptr_t lParam)
{
    const auto bits = static_cast<uint32_t>(static_cast<uintptr_t>(lParam));
    const auto x = static_cast<int16_t>(bits & 0xFFFFu);
    const auto y = static_cast<int16_t>(bits >> 16);
    PointerMemo& pointer = hostProcess.pointer;
    if (pointer.moveSeen) {
        const int32_t dx = x - pointer.lastX;
        const int32_t dy = y - pointer.lastY;
        if (dx > 2 || dx < -2 || dy > 2 || dy < -2)
            hostProcess.running = 0;
    } else {
        pointer.moveSeen = true;
    }
    pointer.lastX = x;
    pointer.lastY = y;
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
        return 0;
    case messageMouseMove:
        mouseMoved(lParam);
        return 0;
    default:
        return defaultWindowProc(window, message, wParam, lParam);
    }
}
