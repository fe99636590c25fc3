// The program's icon as 32 x 32 RGBA pixels (red, green, blue, alpha bytes,
// top row first), for the toolkits that take an icon as pixel data.
#pragma once
#include <cstdint>

#include "resources/icon_pixels.h"

constexpr int iconImageBytes = iconSize * iconSize * 4;
void iconImageRgba(uint8_t (&rgba)[iconImageBytes]);
