// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the program's icon as 32 x 32 RGBA pixels (red, green, blue, alpha
// bytes, top row first), for the toolkits that take an icon as pixel data.
//
// Limits: none.
//
// Libraries: none beyond the C++ standard library.
#pragma once
#include <cstdint>

#include "resources/icon_pixels.h"

constexpr int iconImageBytes = iconSize * iconSize * 4;
void iconImageRgba(uint8_t (&rgba)[iconImageBytes]);
