// The lighting terms of every row and every column of a picture, made once
// per run, so that plotting looks them up instead of dividing for each point.
#pragma once
#include <cstdint>

#include "core/settings.h"

struct LightingTable {
    // The row terms of rows 0 to height, then the column terms of columns
    // 0 to width; null when lighting is off or the memory cannot be had.
    uint8_t* terms = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t k = 0;  // the base intensity
    bool lit = false;
};

// The table for a width x height picture of bitsPerPixel bits under the
// settings (Brightness, on3D).
LightingTable makeLightingTable(int32_t width, int32_t height, int32_t bitsPerPixel, const Settings& settings);
// The same without terms: every lit intensity comes from the formula.
LightingTable formulaLighting(int32_t width, int32_t height, int32_t bitsPerPixel, const Settings& settings);
void freeLightingTable(LightingTable& table);

// Whether the table was made for this picture under these settings.
bool lightingTableFits(const LightingTable& table, int32_t width, int32_t height, int32_t bitsPerPixel,
                       const Settings& settings);

// The intensity of the point at (column, row), as pointIntensity gives it:
// from the table for rows 0 to height and columns 0 to width, from the
// formula for any other place (such points can still land inside the
// picture through the wrapping index).
uint8_t lightingFallback(const LightingTable& table, int32_t column, int32_t row);
inline uint8_t tableIntensity(const LightingTable& table, int32_t column, int32_t row)
{
    if (!table.lit)
        return static_cast<uint8_t>(table.k);
    if (table.terms && static_cast<uint32_t>(row) <= static_cast<uint32_t>(table.height) &&
        static_cast<uint32_t>(column) <= static_cast<uint32_t>(table.width))
        return static_cast<uint8_t>((table.terms[row] + table.terms[table.height + 1 + column]) >> 1);
    return lightingFallback(table, column, row);
}
