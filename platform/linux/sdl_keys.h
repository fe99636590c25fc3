// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: keys on Linux as the Windows virtual-key codes, the program's
// key codes, so that a run ended by a key exits with the same code on every
// system.
//
// Limits: keys that Windows has no code for give 0.
//
// Libraries: SDL2 (keyboard).
#pragma once
#include <SDL2/SDL_keyboard.h>
#include <cstdint>

namespace vk {
constexpr uint32_t menu = 0x12; // VK_MENU, the Alt keys
constexpr uint32_t f4 = 0x73;
constexpr uint32_t f10 = 0x79;
} // namespace vk

// The virtual-key code of a key; 0 for a key that has none.
uint32_t virtualKeyCode(const SDL_Keysym& key);
