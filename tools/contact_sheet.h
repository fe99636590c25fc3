// The contact sheet: the seventeen presets, undeformed, each on a screen of
// its own (a tile), in rows of contactSheetColumns, each tile labelled with
// its preset's number in its top-left corner.
#pragma once
#include <cstdint>
#include <string>

#include "tools/image_output.h"
#include "tools/render_options.h"

constexpr int32_t contactSheetColumns = 6;
constexpr int32_t contactSheetRows = 3;

// The label's box in a tile: its digits are drawn on black inside it.
struct LabelBox {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};
// The digits' pixel size grows with the tile: one dot per 60 rows, at least 2.
inline int32_t labelScale(int32_t tileHeight) { return tileHeight / 60 > 2 ? tileHeight / 60 : 2; }
// Digits of 3 x 5 dots with a dot between them, and a dot of margin round
// them; the box of a one- or two-digit number.
inline LabelBox labelBox(int32_t tileHeight, int number)
{
    const int32_t scale = labelScale(tileHeight);
    const int32_t digits = number >= 10 ? 2 : 1;
    return LabelBox{scale, scale, (digits * 4 + 1) * scale, 7 * scale};
}

// The labelled digits of number drawn into the tile at (left, top) of the sheet.
void drawLabel(RgbImage& sheet, int32_t left, int32_t top, int32_t tileHeight, int number);

// Draws the sheet with tiles of the given screen size and writes it as a PNG
// whose text chunk gives the arguments. False with a message on failure.
bool writeContactSheet(const RenderOptions& options, int32_t tileWidth, int32_t tileHeight, std::string& error);
