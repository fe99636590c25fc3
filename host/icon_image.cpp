/*
 * Expands rows of hex palette digits into opaque RGBA bytes, row by row from iconRows[0].
 */
#include "host/icon_image.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Any other character falls back to palette entry 0.
    return 0;
}

} // namespace

void iconImageRgba(uint8_t (&rgba)[iconImageBytes])
{
    uint8_t* p = rgba;
    for (int row = 0; row < iconSize; ++row) {
        for (int column = 0; column < iconSize; ++column) {
            // The palette holds 0xRRGGBB, so 0x123456 becomes 12 34 56 FF.
            const uint32_t colour = iconPalette[hexDigit(iconRows[row][column])];
            *p++ = static_cast<uint8_t>(colour >> 16);
            *p++ = static_cast<uint8_t>(colour >> 8);
            *p++ = static_cast<uint8_t>(colour);
            *p++ = 0xFF;
        }
    }
}
