/*
 * Turns two counters into decimal strings with integer arithmetic and paints them as bitmap
 * letters straight into the picture's pixel memory. Both lines share one stack buffer, so the
 * first has to be drawn before the second is formatted. Letters go through a table lookup and
 * then, dot by dot, through a bounds-checked store, so a picture smaller than the text just loses
 * the parts that fall outside.
 */
#include "core/frame_rate_text.h"

namespace {

constexpr int glyphWidth = 5;
constexpr int glyphHeight = 7;
constexpr int advance = glyphWidth + 1;
constexpr int lineAdvance = glyphHeight + 2;
constexpr int margin = 2;

struct Glyph {
    char c;
    uint8_t rows[glyphHeight]; // bit 4 is the leftmost column
};

// Holds the characters decimalText and its two suffixes can produce; a suffix with a new letter
// needs an entry here, or that letter is left blank.
constexpr Glyph glyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}}, {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
};

const Glyph* glyphFor(char c)
{
    for (const Glyph& g : glyphs)
        if (g.c == c)
            return &g;
    return nullptr; // a space
}

void setPixel(FrameImage& image, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return;
    // Rows follow each other without padding, width pixels apart.
    const auto index = static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
    if (image.bitsPerPixel == 32)
        static_cast<uint32_t*>(image.pixels)[index] = 0x00FFFFFFu;
    else
        static_cast<uint16_t*>(image.pixels)[index] = 0xFFFFu;
}

void drawLine(FrameImage& image, const char* text, int32_t top)
{
    for (int32_t i = 0; text[i]; ++i) {
        const Glyph* g = glyphFor(text[i]);
        // The position comes from i, so a skipped character still takes up its 6 pixels.
        if (!g)
            continue;
        // The mask moves right with the column: 0x04, the top row of '1', matches 0x10 >> 2 and
        // sets the middle dot.
        for (int row = 0; row < glyphHeight; ++row)
            for (int column = 0; column < glyphWidth; ++column)
                if (g->rows[row] & (0x10 >> column))
                    setPixel(image, margin + i * advance + column, top + row);
    }
}

// "<whole>.<fraction digits>" followed by suffix, into text (room for 24).
void decimalText(char* text, uint32_t value, uint32_t scale, int fractionDigits, const char* suffix)
{
    // Digits come out lowest first and are reversed below; the do-while makes 0 yield "0".
    char digits[12];
    int count = 0;
    uint32_t whole = value / scale;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    int length = 0;
    while (count > 0)
        text[length++] = digits[--count];
    text[length++] = '.';
    uint32_t fraction = value % scale;
    // Digits past the requested ones are dropped, not rounded: 1259 at scale 1000 with 2 digits
    // gives 1, then 259 / 100 = 2 and 59 / 10 = 5, so "1.25". Scale must be a power of ten with at
    // least fractionDigits zeros, or unit reaches 0 and divides.
    for (uint32_t unit = scale / 10; fractionDigits-- > 0; unit /= 10) {
        text[length++] = static_cast<char>('0' + fraction / unit);
        fraction %= unit;
    }
    for (const char* p = suffix; *p; ++p)
        text[length++] = *p;
    text[length] = '\0';
}

} // namespace

void drawFrameRateText(FrameImage& image, uint32_t framesPerSecondTenths, uint32_t loadMicroseconds)
{
    if (!image.pixels)
        return;
    char line[24];
    decimalText(line, framesPerSecondTenths, 10, 1, " fps");
    drawLine(image, line, margin);
    decimalText(line, loadMicroseconds, 1000, 2, " ms");
    drawLine(image, line, margin + lineAdvance);
}
