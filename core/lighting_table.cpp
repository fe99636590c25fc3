/*
 * Computes the row and column halves of the lighting ahead of time, so that a lookup averages two
 * bytes. makeLightingTable takes the plain table of formulaLighting and adds terms where it can; a
 * lit table without them still works, through lightingFallback. The table owns its terms until
 * freeLightingTable.
 */
#include "core/lighting_table.h"

#include <cstdlib>

#include "core/plot.h"
#include "core/settings.h"

LightingTable formulaLighting(int32_t width, int32_t height, int32_t bitsPerPixel, const Settings& settings)
{
    return LightingTable{nullptr, width, height, baseIntensity(settings.Brightness, bitsPerPixel), settings.on3D != 0};
}

LightingTable makeLightingTable(int32_t width, int32_t height, int32_t bitsPerPixel, const Settings& settings)
{
    LightingTable table = formulaLighting(width, height, bitsPerPixel, settings);
    if (!table.lit || width < 0 || height < 0)
        return table;
    // Both ends count, since a point on the far edge maps to width or height itself: 4 x 3 takes 4
    // + 5 bytes, with columns starting at index 4.
    const size_t size = static_cast<size_t>(height) + 1 + static_cast<size_t>(width) + 1;
    table.terms = static_cast<uint8_t*>(std::malloc(size));
    if (!table.terms)
        return table;
    for (int32_t row = 0; row <= height; ++row)
        table.terms[row] = static_cast<uint8_t>(lightingFalloff(table.k, row, height));
    for (int32_t column = 0; column <= width; ++column)
        table.terms[height + 1 + column] = static_cast<uint8_t>(lightingFalloff(table.k, column, width));
    return table;
}

void freeLightingTable(LightingTable& table)
{
    std::free(table.terms);
    // Nulls terms, so freeing twice does nothing.
    table = LightingTable{};
}

bool lightingTableFits(const LightingTable& table, int32_t width, int32_t height, int32_t bitsPerPixel,
                       const Settings& settings)
{
    return table.width == width && table.height == height && table.k == baseIntensity(settings.Brightness, bitsPerPixel) &&
           table.lit == (settings.on3D != 0);
}

uint8_t lightingFallback(const LightingTable& table, int32_t column, int32_t row)
{
    return pointIntensity(table.k, table.lit, column, row, table.width, table.height);
}
