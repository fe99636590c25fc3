#include "platform/linux/nearest_scale.h"

#include <cstring>

namespace {

constexpr int32_t chunkPixels = 8;

// True when the chunk of pixels from x (cut at end) differs from what is shown.
template <typename Pixel>
bool chunkDiffers(const Pixel* now, const Pixel* before, int32_t x, int32_t end)
{
    if (end - x >= chunkPixels) {
        Pixel differs = 0;
        for (int32_t i = 0; i < chunkPixels; ++i)
            differs |= static_cast<Pixel>(now[x + i] ^ before[x + i]);
        return differs != 0;
    }
    for (; x < end; ++x)
        if (now[x] != before[x])
            return true;
    return false;
}

// The source position under the centre of view position d; a centre on
// the border of two source pixels shows the first of them.
int32_t sourcePosition(int32_t d, int32_t size, int32_t viewSize)
{
    return static_cast<int32_t>(((2 * static_cast<int64_t>(d) + 1) * size - 1) / (2 * static_cast<int64_t>(viewSize)));
}

// The first view position that shows source position s: the least d with
// (2d + 1) * size > 2 * s * viewSize.
int32_t firstViewPosition(int32_t s, int32_t size, int32_t viewSize)
{
    const int64_t num = 2 * static_cast<int64_t>(s) * viewSize - size;
    if (num < 0)
        return 0;
    return static_cast<int32_t>(num / (2 * static_cast<int64_t>(size)) + 1);
}

uint32_t widen(uint16_t pixel)
{
    const uint32_t r = pixel >> 11, g = (pixel >> 5) & 0x3Fu, b = pixel & 0x1Fu;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Adds a redrawn rectangle to the union of its band of picture rows.
void addToBand(ChangedRects& changed, int& lastBand, int band, const PageRect& r)
{
    if (band != lastBand || changed.count == 0) {
        lastBand = band;
        changed.rect[changed.count++] = r;
        return;
    }
    PageRect& u = changed.rect[changed.count - 1];
    const int32_t right = u.x + u.width > r.x + r.width ? u.x + u.width : r.x + r.width;
    const int32_t bottom = u.y + u.height > r.y + r.height ? u.y + u.height : r.y + r.height;
    u.x = u.x < r.x ? u.x : r.x;
    u.y = u.y < r.y ? u.y : r.y;
    u.width = right - u.x;
    u.height = bottom - u.y;
}

template <typename Pixel>
void redraw(const ScaledView& scaled, const FrameImage& image, int32_t pictureX, int32_t pictureY, ShownPicture& shown,
            uint32_t* page, int32_t pagePitch, ChangedRects& changed)
{
    const PageRect& view = scaled.view;
    const auto* pixels = static_cast<const Pixel*>(image.pixels);
    auto* before = static_cast<Pixel*>(shown.image.pixels);
    const int32_t w = image.width;
    // The part of the picture within the mode's screen.
    const int32_t c0 = pictureX < 0 ? -pictureX : 0;
    const int32_t c1 = w < scaled.modeWidth - pictureX ? w : scaled.modeWidth - pictureX;
    const int32_t r0 = pictureY < 0 ? -pictureY : 0;
    const int32_t r1 = image.height < scaled.modeHeight - pictureY ? image.height : scaled.modeHeight - pictureY;
    if (c0 >= c1 || r0 >= r1)
        return;
    const int32_t bandRows = (r1 - r0 + maxChangedRects - 1) / maxChangedRects;
    const int32_t pageStride = pagePitch / 4;
    int lastBand = -1;
    for (int32_t r = r0; r < r1; ++r) {
        const Pixel* row = pixels + static_cast<size_t>(w) * r;
        Pixel* shownRow = before + static_cast<size_t>(w) * r;
        const int32_t top = scaled.rowStart[pictureY + r], bottom = scaled.rowStart[pictureY + r + 1];
        uint32_t* out = page + static_cast<size_t>(view.y + top) * pageStride + view.x;
        const Pixel* source = row - pictureX;
        // The row in chunks of a few pixels, each tested whole (without a
        // branch per pixel); each run of changed chunks (all of the row
        // when nothing is shown yet) has its first page row scaled, then
        // copied to the rows below.
        int32_t rowLeft = -1, rowRight = -1;
        int32_t x = c0;
        while (x < c1) {
            if (shown.valid && !chunkDiffers(row, shownRow, x, c1)) {
                x += chunkPixels;
                continue;
            }
            const int32_t a = x;
            if (shown.valid) {
                x += chunkPixels;
                while (x < c1 && chunkDiffers(row, shownRow, x, c1))
                    x += chunkPixels;
                if (x > c1)
                    x = c1;
            } else {
                x = c1;
            }
            std::memcpy(shownRow + a, row + a, sizeof(Pixel) * static_cast<size_t>(x - a));
            const int32_t left = scaled.columnStart[pictureX + a], right = scaled.columnStart[pictureX + x];
            if (top == bottom || left == right)
                continue;
            if constexpr (sizeof(Pixel) == 4) {
                for (int32_t d = left; d < right; ++d)
                    out[d] = source[scaled.sourceColumn[d]];
            } else {
                // Each 16-bit pixel widened once, filling the page columns that show it.
                const int32_t* start = scaled.columnStart.data() + pictureX;
                for (int32_t p = a; p < x; ++p) {
                    const uint32_t value = widen(row[p]);
                    for (int32_t d = start[p]; d < start[p + 1]; ++d)
                        out[d] = value;
                }
            }
            for (int32_t y = top + 1; y < bottom; ++y)
                std::memcpy(out + static_cast<size_t>(y - top) * pageStride + left, out + left,
                            4 * static_cast<size_t>(right - left));
            if (rowLeft < 0)
                rowLeft = left;
            rowRight = right;
        }
        if (rowLeft >= 0)
            addToBand(changed, lastBand, (r - r0) / bandRows,
                      {view.x + rowLeft, view.y + top, rowRight - rowLeft, bottom - top});
    }
}

} // namespace

bool makeScaledView(ScaledView& scaled, int32_t modeWidth, int32_t modeHeight, const PageRect& view)
{
    if (modeWidth <= 0 || modeHeight <= 0 || view.width <= 0 || view.height <= 0)
        return false;
    scaled.modeWidth = modeWidth;
    scaled.modeHeight = modeHeight;
    scaled.view = view;
    scaled.columnStart.resize(static_cast<size_t>(modeWidth) + 1);
    scaled.rowStart.resize(static_cast<size_t>(modeHeight) + 1);
    scaled.sourceColumn.resize(static_cast<size_t>(view.width));
    for (int32_t s = 0; s <= modeWidth; ++s)
        scaled.columnStart[s] = firstViewPosition(s, modeWidth, view.width);
    for (int32_t s = 0; s <= modeHeight; ++s)
        scaled.rowStart[s] = firstViewPosition(s, modeHeight, view.height);
    for (int32_t d = 0; d < view.width; ++d)
        scaled.sourceColumn[d] = sourcePosition(d, modeWidth, view.width);
    return true;
}

void redrawChangedPicture(const ScaledView& scaled, const FrameImage& image, int32_t pictureX, int32_t pictureY,
                          ShownPicture& shown, uint32_t* page, int32_t pagePitch, ChangedRects& changed)
{
    changed.count = 0;
    if (!image.pixels || !shown.image.pixels || shown.image.width != image.width ||
        shown.image.height != image.height || shown.image.bitsPerPixel != image.bitsPerPixel)
        return;
    if (image.bitsPerPixel == 32)
        redraw<uint32_t>(scaled, image, pictureX, pictureY, shown, page, pagePitch, changed);
    else
        redraw<uint16_t>(scaled, image, pictureX, pictureY, shown, page, pagePitch, changed);
    shown.valid = true;
}
