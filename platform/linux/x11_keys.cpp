// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: keys as the Windows virtual-key codes (the program's key codes):
// letters and digits by the layout, named keys by their key symbol, every
// other key by its place on the keyboard.
//
// Limits: keys that Windows has no code for give 0. A key's place is the
// evdev key code that X servers on Linux use.
//
// Libraries: Xlib's key symbol numbers.
#include "platform/linux/x11_keys.h"

#include <X11/keysym.h>
#include <X11/XF86keysym.h>

namespace {

struct SymbolCode {
    unsigned long keySymbol;
    uint8_t virtualKey;
};

// Keys whose symbol names them on every layout.
constexpr SymbolCode symbolTable[] = {
    {XK_BackSpace, 0x08}, {XK_Tab, 0x09}, {XK_ISO_Left_Tab, 0x09}, {XK_Clear, 0x0C}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D}, {XK_Shift_L, 0x10}, {XK_Shift_R, 0x10}, {XK_Control_L, 0x11}, {XK_Control_R, 0x11},
    {XK_Alt_L, 0x12}, {XK_Alt_R, 0x12}, {XK_Meta_L, 0x12}, {XK_Meta_R, 0x12}, {XK_ISO_Level3_Shift, 0x12},
    {XK_Pause, 0x13}, {XK_Caps_Lock, 0x14}, {XK_Escape, 0x1B}, {XK_space, 0x20}, {XK_Prior, 0x21},
    {XK_Next, 0x22}, {XK_End, 0x23}, {XK_Home, 0x24}, {XK_Left, 0x25}, {XK_Up, 0x26}, {XK_Right, 0x27},
    {XK_Down, 0x28}, {XK_Select, 0x29}, {XK_Execute, 0x2B}, {XK_Print, 0x2C}, {XK_Insert, 0x2D},
    {XK_Delete, 0x2E}, {XK_Help, 0x2F}, {XK_Super_L, 0x5B}, {XK_Super_R, 0x5C}, {XK_Menu, 0x5D},
    {XF86XK_Sleep, 0x5F}, {XK_Num_Lock, 0x90}, {XK_Scroll_Lock, 0x91},
    {XF86XK_Back, 0xA6}, {XF86XK_Forward, 0xA7}, {XF86XK_Refresh, 0xA8}, {XF86XK_Stop, 0xA9},
    {XF86XK_Search, 0xAA}, {XF86XK_Favorites, 0xAB}, {XF86XK_HomePage, 0xAC}, {XF86XK_AudioMute, 0xAD},
    {XF86XK_AudioLowerVolume, 0xAE}, {XF86XK_AudioRaiseVolume, 0xAF}, {XF86XK_AudioNext, 0xB0},
    {XF86XK_AudioPrev, 0xB1}, {XF86XK_AudioStop, 0xB2}, {XF86XK_AudioPlay, 0xB3}, {XF86XK_Mail, 0xB4},
    {XF86XK_AudioMedia, 0xB5},
};

struct PlaceCode {
    uint8_t keyCode; // the evdev key number plus 8
    uint8_t virtualKey;
};

// Keys by their place: the keypad (whatever Num Lock makes of it) and the
// punctuation keys, whose symbols change with the layout.
constexpr PlaceCode placeTable[] = {
    {10, 0x31}, {11, 0x32}, {12, 0x33}, {13, 0x34}, {14, 0x35}, {15, 0x36}, {16, 0x37}, {17, 0x38},
    {18, 0x39}, {19, 0x30},
    {24, 0x51}, {25, 0x57}, {26, 0x45}, {27, 0x52}, {28, 0x54}, {29, 0x59}, {30, 0x55}, {31, 0x49},
    {32, 0x4F}, {33, 0x50}, {38, 0x41}, {39, 0x53}, {40, 0x44}, {41, 0x46}, {42, 0x47}, {43, 0x48},
    {44, 0x4A}, {45, 0x4B}, {46, 0x4C}, {52, 0x5A}, {53, 0x58}, {54, 0x43}, {55, 0x56}, {56, 0x42},
    {57, 0x4E}, {58, 0x4D},
    {90, 0x60}, {87, 0x61}, {88, 0x62}, {89, 0x63}, {83, 0x64}, {84, 0x65}, {85, 0x66}, {79, 0x67},
    {80, 0x68}, {81, 0x69}, {63, 0x6A}, {86, 0x6B}, {82, 0x6D}, {91, 0x6E}, {106, 0x6F},
    {47, 0xBA}, {21, 0xBB}, {59, 0xBC}, {20, 0xBD}, {60, 0xBE}, {61, 0xBF}, {49, 0xC0}, {34, 0xDB},
    {51, 0xDC}, {35, 0xDD}, {48, 0xDE}, {94, 0xE2},
};

} // namespace

uint32_t virtualKeyCode(unsigned long keySymbol, unsigned int keyCode)
{
    // Letters and digits follow the layout, as on Windows; a layout whose
    // letters are not Latin keeps the letters of the key's place.
    if (keySymbol >= XK_a && keySymbol <= XK_z)
        return static_cast<uint32_t>(keySymbol - XK_a) + 0x41u;
    if (keySymbol >= XK_A && keySymbol <= XK_Z)
        return static_cast<uint32_t>(keySymbol - XK_A) + 0x41u;
    if (keySymbol >= XK_0 && keySymbol <= XK_9)
        return static_cast<uint32_t>(keySymbol - XK_0) + 0x30u;
    if (keySymbol >= XK_F1 && keySymbol <= XK_F24)
        return static_cast<uint32_t>(keySymbol - XK_F1) + 0x70u;
    for (const PlaceCode& entry : placeTable)
        if (entry.keyCode == keyCode && (entry.virtualKey < 0x30 || entry.virtualKey > 0x5A))
            return entry.virtualKey;
    for (const SymbolCode& entry : symbolTable)
        if (entry.keySymbol == keySymbol)
            return entry.virtualKey;
    for (const PlaceCode& entry : placeTable)
        if (entry.keyCode == keyCode)
            return entry.virtualKey;
    return 0;
}
