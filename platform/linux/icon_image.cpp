// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the program's icon as RGBA pixels, unpacked from the shared
// 16-colour icon table.
//
// Limits: none.
//
// Libraries: none beyond the C++ standard library.
#include "platform/linux/icon_image.h"

void iconImageRgba(uint8_t (&rgba)[iconImageBytes])
{
    uint8_t* p = rgba;
    for (int row = 0; row < iconSize; ++row) {
        for (int column = 0; column < iconSize; ++column) {
            const int index = iconPixelIndex(row, column);
            const uint32_t colour = iconPalette[index < 0 ? 0 : index];
            *p++ = static_cast<uint8_t>(colour >> 16);
            *p++ = static_cast<uint8_t>(colour >> 8);
            *p++ = static_cast<uint8_t>(colour);
            *p++ = 0xFF;
        }
    }
}
