// The program's icon as pixel data: 32 x 32 pixels in 16 colours, shared by
// the Windows icon resource and the Linux window icon.
#pragma once
#include <cstdint>

constexpr int iconSize = 32;
constexpr int iconColours = 16;
// 0x00RRGGBB.
extern const uint32_t iconPalette[iconColours];
// Top row first; each row is 32 hex digits, one palette index per pixel.
extern const char* const iconRows[iconSize];
// The palette index of a pixel, or -1 where the data holds no hex digit.
int iconPixelIndex(int row, int column);
