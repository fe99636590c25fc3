// The Windows virtual-key codes that Linux key presses become: they are the
// run's exit code, so they must agree with what Windows gives.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "platform/linux/x11_keys.h"

namespace {

// A key as the X server reports it: the symbol of its first level and its
// key code (the evdev number plus 8, as X servers on Linux have it).
struct KeyCase {
    const char* what;
    unsigned long keySymbol;
    unsigned int keyCode;
    uint32_t virtualKey;
};

const KeyCase keyCases[] = {
    {"letter by its layout's symbol", XK_q, 24, 0x51},
    {"AZERTY: the key at Q's place types a", XK_a, 24, 0x41},
    {"Cyrillic letter: the letter of its place", XK_Cyrillic_shorti, 24, 0x51},
    {"digit", XK_7, 16, 0x37},
    {"AZERTY digit row without Shift", XK_ampersand, 10, 0x31},
    {"Escape", XK_Escape, 9, 0x1B},
    {"Enter", XK_Return, 36, 0x0D},
    {"keypad Enter is Enter", XK_KP_Enter, 104, 0x0D},
    {"space", XK_space, 65, 0x20},
    {"left arrow", XK_Left, 113, 0x25},
    {"down arrow", XK_Down, 116, 0x28},
    {"F1", XK_F1, 67, 0x70},
    {"F5", XK_F5, 71, 0x74},
    {"F12", XK_F12, 96, 0x7B},
    {"a named key on a key code of its own (a remapped spare key)", XK_F5, 250, 0x74},
    {"either Shift is VK_SHIFT", XK_Shift_R, 62, 0x10},
    {"either Ctrl is VK_CONTROL", XK_Control_L, 37, 0x11},
    {"Alt is VK_MENU", XK_Alt_L, 64, 0x12},
    {"keypad 5 with Num Lock", XK_KP_5, 84, 0x65},
    {"keypad 5 without Num Lock", XK_KP_Begin, 84, 0x65},
    {"minus (US place)", XK_minus, 20, 0xBD},
    {"a key without a code", 0, 255, 0},
};

TEST(LinuxKeys, BecomeWindowsVirtualKeyCodes)
{
    for (const KeyCase& c : keyCases)
        EXPECT_EQ(virtualKeyCode(c.keySymbol, c.keyCode), c.virtualKey) << c.what;
}

} // namespace
