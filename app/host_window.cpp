#include "app/host_window.h"

#include "platform/window.h"

WindowHandle hostWindow = nullptr;
void* hostDC = nullptr;
uint8_t running = 1;
bool mouseMoveSeen = false;
int16_t lastMouseX = 0;
int16_t lastMouseY = 0;

namespace {

void mouseMoved(intptr_t lParam)
{
    const auto bits = static_cast<uint32_t>(static_cast<uintptr_t>(lParam));
    const auto x = static_cast<int16_t>(bits & 0xFFFFu);
    const auto y = static_cast<int16_t>(bits >> 16);
    if (mouseMoveSeen) {
        const int32_t dx = x - lastMouseX;
        const int32_t dy = y - lastMouseY;
        if (dx > 2 || dx < -2 || dy > 2 || dy < -2)
            running = 0;
    } else {
        mouseMoveSeen = true;
    }
    lastMouseX = x;
    lastMouseY = y;
}

} // namespace

intptr_t hostWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case messageKeyDown:
    case messageDestroy:
        running = 0;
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
