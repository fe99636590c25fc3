// The window messages that reach the program's own procedures, with the
// values and parameter layout of the Win32 platform. Every platform feeds
// the shared procedures these same messages.
#pragma once
#include <cstdint>

using WindowHandle = void*;

struct HostMessage {
    WindowHandle window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

constexpr uint32_t messageNull = 0x0000;       // WM_NULL
constexpr uint32_t messageDestroy = 0x0002;    // WM_DESTROY
constexpr uint32_t messageActivate = 0x0006;   // WM_ACTIVATE: low word of wParam 0 (WA_INACTIVE) when deactivated
constexpr uint32_t messagePaint = 0x000F;      // WM_PAINT
constexpr uint32_t messageActivateApp = 0x001C; // WM_ACTIVATEAPP: wParam FALSE when another program is activated
constexpr uint32_t messageDisplayChange = 0x007E; // WM_DISPLAYCHANGE: the monitors or their modes changed
constexpr uint32_t messageKeyDown = 0x0100;    // WM_KEYDOWN: wParam = virtual-key code
constexpr uint32_t messageSysKeyDown = 0x0104; // WM_SYSKEYDOWN
constexpr uint32_t messageMouseMove = 0x0200;  // WM_MOUSEMOVE: lParam = x low 16 bits, y high 16 bits
constexpr uint32_t messageLeftButtonDown = 0x0201;

// lParam of a mouse move at (x, y).
inline intptr_t pointParam(int32_t x, int32_t y)
{
    return static_cast<intptr_t>(static_cast<int32_t>((static_cast<uint32_t>(y) & 0xFFFFu) << 16 |
                                                      (static_cast<uint32_t>(x) & 0xFFFFu)));
}
