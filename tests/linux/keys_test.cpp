// The Windows virtual-key codes that Linux key presses become: they are the
// run's exit code, so they must agree with what Windows gives.
#include <gtest/gtest.h>

#include "platform/linux/sdl_keys.h"

namespace {

// Each row of keyCases fills an SDL_Keysym that virtualKeyCode turns into a code, which must equal
// the row's last value. Rows whose sym and scancode name different keys show which of the two
// decides.
struct KeyCase {
    const char* what;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    uint32_t virtualKey;
};

// SDL_SCANCODE_Q comes with three key codes: q gives 0x51 and a gives 0x41, both by the key code,
// while the Cyrillic letter gives 0x51 by its place. In the same way an ampersand on the 1 key
// gives 0x31.
const KeyCase keyCases[] = {
    {"letter by its layout's key code", SDLK_q, SDL_SCANCODE_Q, 0x51},
    {"AZERTY: the key at Q's place types a", SDLK_a, SDL_SCANCODE_Q, 0x41},
    {"Cyrillic letter: the letter of its place", 0x0439 /* й */, SDL_SCANCODE_Q, 0x51},
    {"digit", SDLK_7, SDL_SCANCODE_7, 0x37},
    {"AZERTY digit row without Shift", SDLK_AMPERSAND, SDL_SCANCODE_1, 0x31},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
    {"keypad Enter is Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
    {"left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
    {"down arrow", SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 0x70},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 0x7B},
    {"either Shift is VK_SHIFT", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10},
    {"either Ctrl is VK_CONTROL", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x11},
    {"Alt is VK_MENU", SDLK_LALT, SDL_SCANCODE_LALT, 0x12},
    {"keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, 0x65},
    {"minus (US place)", SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
    {"a key without a code", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
};

TEST(LinuxKeys, BecomeWindowsVirtualKeyCodes)
{
    for (const KeyCase& c : keyCases) {
        // Zeroed first, so that the fields a row does not set, such as the modifiers, are the same
        // for every case.
        SDL_Keysym key{};
        key.sym = c.sym;
        key.scancode = c.scancode;
        EXPECT_EQ(virtualKeyCode(key), c.virtualKey) << c.what;
    }
}

} // namespace
