/*
 * Renders every figure preset once and gathers the pictures into a single labelled PNG.
 * writeContactSheet sets up one animation and installs placeTile as its present step, so each
 * drawn frame arrives there as a picture, is copied into its grid cell and then gets its number.
 * The two sides share a Sheet, whose preset field is at once the loop counter and the tile's
 * position.
 */
#include "tools/contact_sheet.h"

#include <cstring>

#include "app/animation.h"
#include "app/animation_run.h"
#include "platform/headless/headless.h"

namespace {

// Rows of three dots, top row first, bit 2 the left dot.
constexpr uint8_t digitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Paints a grey rectangle, since one level goes to all three channels. It clips at the right and
// bottom edges only, so left and top must not be negative.
void fill(RgbImage& image, int32_t left, int32_t top, int32_t width, int32_t height, uint8_t level)
{
    for (int32_t row = top; row < top + height && row < image.height; ++row)
        for (int32_t column = left; column < left + width && column < image.width; ++column)
            std::memset(&image.rgb[(static_cast<size_t>(row) * image.width + column) * 3], level, 3);
}

struct Sheet {
    RgbImage sheet;
    RgbImage tile;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int preset = 0;
};

// Each picture, on its tile's black screen, copied into the sheet.
void placeTile(const FrameImage& image, int32_t x, int32_t y, void* context)
{
    Sheet& s = *static_cast<Sheet*>(context);
    toRgb(image, x, y, s.tileWidth, s.tileHeight, s.tile);
    // Row-major placement: with 640x480 tiles, preset 8 has column 2 and row 1, so its corner is
    // (1280, 480).
    const int32_t left = s.preset % contactSheetColumns * s.tileWidth;
    const int32_t top = s.preset / contactSheetColumns * s.tileHeight;
    const size_t rowBytes = static_cast<size_t>(s.tileWidth) * 3;
    for (int32_t row = 0; row < s.tileHeight; ++row)
        std::memcpy(&s.sheet.rgb[(static_cast<size_t>(top + row) * s.sheet.width + left) * 3],
                    &s.tile.rgb[row * rowBytes], rowBytes);
    // The label has to follow the copy, which would otherwise overwrite it.
    drawLabel(s.sheet, left, top, s.tileHeight, s.preset);
}

} // namespace

void drawLabel(RgbImage& sheet, int32_t left, int32_t top, int32_t tileHeight, int number)
{
    const LabelBox box = labelBox(tileHeight, number);
    const int32_t scale = labelScale(tileHeight);
    fill(sheet, left + box.left, top + box.top, box.width, box.height, 0);
    // The number must lie in 0 to 99, as its tens digit indexes digitRows; below 10 only the first
    // entry is drawn.
    const int digits[2] = {number >= 10 ? number / 10 : number % 10, number % 10};
    for (int d = 0; d < (number >= 10 ? 2 : 1); ++d)
        for (int row = 0; row < 5; ++row)
            for (int dot = 0; dot < 3; ++dot)
                if (digitRows[digits[d]][row] >> (2 - dot) & 1)
                    fill(sheet, left + box.left + (1 + d * 4 + dot) * scale, top + box.top + (1 + row) * scale,
                         scale, scale, 0xFF);
}

bool writeContactSheet(const RenderOptions& options, int32_t tileWidth, int32_t tileHeight, std::string& error)
{
    // Computed in 64 bits so that the products cannot overflow before the limit check; the
    // narrowing below relies on that check.
    const int64_t width = static_cast<int64_t>(tileWidth) * contactSheetColumns;
    const int64_t height = static_cast<int64_t>(tileHeight) * contactSheetRows;
    if (width > renderSideLimit || height > renderSideLimit) {
        error = "the contact sheet would be " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels, more than " + std::to_string(renderSideLimit) + " a side; nothing drawn (a smaller --size)";
        return false;
    }
    Sheet s;
    s.tileWidth = tileWidth;
    s.tileHeight = tileHeight;
    s.sheet.width = static_cast<int32_t>(width);
    s.sheet.height = static_cast<int32_t>(height);
    // Zero is black, which is also what the cells after the last preset keep.
    s.sheet.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);

    resetHeadlessRun();
    // Every tile as --preset draws it: the same start of a run, the same
    // colour signs, the preset's own figure.
    Animation animation;
    startAnimation(animation, options.settings, tileWidth, tileHeight,
                   displayModeFor(options.settings.Res).bitsPerPixel, calendarSeedClock(), renderPictureShape(options));
    animation.present = PresentStep{placeTile, &s};
    // Saved so that every tile starts from the same morph state, whatever drawing the previous one
    // changed.
    const MorphState start = animation.morph;
    for (s.preset = 0; s.preset < presetCount; ++s.preset) {
        animation.morph = start;
        // With both ends of the morph on the same figure, there is no second shape to blend in.
        animation.morph.previous = animation.morph.target = FigurePresets[s.preset];
        drawAnimationFrame(animation);
    }
    endAnimation(animation);
    return writePng(options.contactSheet, s.sheet, reproducingArguments(options, tileWidth, tileHeight, 0), error);
}
