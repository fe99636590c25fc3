// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: keys on Linux as the Windows virtual-key codes, the program's
// key codes, so that a run ended by a key exits with the same code on every
// system: letters and digits by the layout, named keys (Escape, F1, the
// arrows...) by their key symbol, every other key by its place on the
// keyboard (the X server's key code, the kernel's key number plus 8).
//
// Limits: keys that Windows has no code for give 0.
//
// Libraries: none (key symbols are numbers from <X11/keysymdef.h>).
#pragma once
#include <cstdint>

namespace vk {
constexpr uint32_t menu = 0x12; // VK_MENU, the Alt keys
constexpr uint32_t f4 = 0x73;
constexpr uint32_t f10 = 0x79;
} // namespace vk

// The virtual-key code of a key, from the key symbol of its first level in
// the current group (as XLookupKeysym(event, 0) gives it) and its key code;
// 0 for a key that has none.
uint32_t virtualKeyCode(unsigned long keySymbol, unsigned int keyCode);
