#include "platform/linux/nearest_scale.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t chunkPixels = 8;

int32_t wordsPerRow(int32_t width) { return (width + 63) / 64; }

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

// The columns [c0, c1) and rows [r0, r1) of the picture that lie within
// the mode's screen.
struct VisiblePart {
    int32_t c0, c1, r0, r1;
    bool empty() const { return c0 >= c1 || r0 >= r1; }
};

VisiblePart visiblePart(const ScaledView& scaled, const FrameImage& image, int32_t pictureX, int32_t pictureY)
{
    const int32_t w = image.width, h = image.height;
    return {pictureX < 0 ? -pictureX : 0, w < scaled.modeWidth - pictureX ? w : scaled.modeWidth - pictureX,
            pictureY < 0 ? -pictureY : 0, h < scaled.modeHeight - pictureY ? h : scaled.modeHeight - pictureY};
}

// How a redraw learns which chunks changed.
enum class ChangeSource {
    everything, // nothing shown yet: all of the picture, copied as shown
    compared,   // the picture against the one shown, which it then becomes
};

// keep: the picture is copied as shown, for the next picture to be
// compared with.
template <typename Pixel, ChangeSource source>
void redraw(const ScaledView& scaled, const FrameImage& image, int32_t pictureX, int32_t pictureY, ShownPicture& shown,
            uint32_t* page, int32_t pagePitch, ChangedRects& changed, bool keep)
{
    const PageRect& view = scaled.view;
    const auto* pixels = static_cast<const Pixel*>(image.pixels);
    auto* before = static_cast<Pixel*>(shown.image.pixels);
    const int32_t w = image.width;
    const VisiblePart part = visiblePart(scaled, image, pictureX, pictureY);
    if (part.empty())
        return;
    const int32_t c0 = part.c0, c1 = part.c1, r0 = part.r0, r1 = part.r1;
    const int32_t bandRows = (r1 - r0 + maxChangedRects - 1) / maxChangedRects;
    const int32_t pageStride = pagePitch / 4;
    int lastBand = -1;
    for (int32_t r = r0; r < r1; ++r) {
        const Pixel* row = pixels + static_cast<size_t>(w) * r;
        Pixel* shownRow = before + static_cast<size_t>(w) * r;
        const auto chunkChanged = [&](int32_t x) {
            if constexpr (source == ChangeSource::everything)
                return true;
            else
                return chunkDiffers(row, shownRow, x, c1);
        };
        const int32_t top = scaled.rowStart[pictureY + r], bottom = scaled.rowStart[pictureY + r + 1];
        uint32_t* out = page + static_cast<ptrdiff_t>(view.y + top) * pageStride + view.x;
        const Pixel* sourceRow = row - pictureX;
        // The row in chunks of a few pixels, each tested whole (without a
        // branch per pixel); each run of changed chunks has its first page
        // row scaled, then copied to the rows below.
        int32_t rowLeft = -1, rowRight = -1;
        int32_t x = c0;
        while (x < c1) {
            if (!chunkChanged(x)) {
                x += chunkPixels;
                continue;
            }
            const int32_t a = x;
            x += chunkPixels;
            while (x < c1 && chunkChanged(x))
                x += chunkPixels;
            if (x > c1)
                x = c1;
            if (keep)
                std::memcpy(shownRow + a, row + a, sizeof(Pixel) * static_cast<size_t>(x - a));
            const int32_t left = scaled.columnStart[pictureX + a], right = scaled.columnStart[pictureX + x];
            if (top == bottom || left == right)
                continue;
            if constexpr (sizeof(Pixel) == 4) {
                for (int32_t d = left; d < right; ++d)
                    out[d] = sourceRow[scaled.sourceColumn[d]];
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

// Calls visit(row, column) for each listed pixel of the image (both lists,
// repeats and all) that lies in the visible part.
template <typename Visit>
void visitListedPixels(const FrameImage& image, const VisiblePart& part, Visit visit)
{
    const int32_t w = image.width;
    const uint32_t total = static_cast<uint32_t>(w) * static_cast<uint32_t>(image.height);
    // index / w as a multiplication: exact while index * w stays below 2^42.
    const uint64_t reciprocal = (uint64_t{1} << 42) / static_cast<uint64_t>(w) + 1;
    const auto visitList = [&](const int32_t* list, int32_t count) {
        for (int32_t k = 0; k < count; ++k) {
            const auto i = static_cast<uint32_t>(list[k]);
            if (i >= total)
                continue;
            const auto r = static_cast<int32_t>((i * reciprocal) >> 42);
            const int32_t c = static_cast<int32_t>(i) - r * w;
            if (c >= part.c0 && c < part.c1 && r >= part.r0 && r < part.r1)
                visit(r, c);
        }
    };
    visitList(image.changes.cleared, image.changes.clearedCount);
    visitList(image.changes.written, image.changes.writtenCount);
}

// Where the image lists every pixel its picture may have changed since the
// one the page shows: each listed pixel is marked in a bit map of the
// picture, and the marked pixels are then scaled row by row, each onto its
// own block of the page, so that the page is written in order and only
// where the figure was or is. Each band of picture rows sends the
// rectangle around its redrawn blocks.
template <typename Pixel>
void redrawListed(const ScaledView& scaled, const FrameImage& image, int32_t pictureX, int32_t pictureY,
                  ShownPicture& shown, uint32_t* page, int32_t pagePitch, ChangedRects& changed)
{
    const auto* pixels = static_cast<const Pixel*>(image.pixels);
    const int32_t w = image.width;
    const VisiblePart part = visiblePart(scaled, image, pictureX, pictureY);
    if (part.empty())
        return;
    const int32_t r0 = part.r0, r1 = part.r1;
    const int32_t words = wordsPerRow(w);
    uint64_t* marks = shown.listedPixels.data();
    visitListedPixels(image, part, [&](int32_t r, int32_t c) {
        marks[static_cast<size_t>(r) * words + (c >> 6)] |= uint64_t{1} << (c & 63);
    });

    const int32_t bandRows = (r1 - r0 + maxChangedRects - 1) / maxChangedRects;
    const int32_t pageStride = pagePitch / 4;
    const int32_t* columnStart = scaled.columnStart.data() + pictureX;
    uint32_t* origin = page + static_cast<ptrdiff_t>(scaled.view.y) * pageStride + scaled.view.x;
    int lastBand = -1;
    for (int32_t r = r0; r < r1; ++r) {
        uint64_t* rowMarks = marks + static_cast<size_t>(r) * words;
        const int32_t top = scaled.rowStart[pictureY + r], bottom = scaled.rowStart[pictureY + r + 1];
        const Pixel* row = pixels + static_cast<size_t>(w) * r;
        uint32_t* out = origin + static_cast<size_t>(top) * pageStride;
        int32_t rowLeft = -1, rowRight = -1;
        for (int32_t j = 0; j < words; ++j) {
            uint64_t bits = rowMarks[j];
            if (bits == 0)
                continue;
            rowMarks[j] = 0;
            do {
                const int32_t c = j * 64 + __builtin_ctzll(bits);
                bits &= bits - 1;
                uint32_t value;
                if constexpr (sizeof(Pixel) == 4)
                    value = row[c];
                else
                    value = widen(row[c]);
                const int32_t left = columnStart[c], right = columnStart[c + 1];
                uint32_t* at = out;
                for (int32_t y = top; y < bottom; ++y, at += pageStride)
                    for (int32_t d = left; d < right; ++d)
                        at[d] = value;
                if (left < right) {
                    if (rowLeft < 0)
                        rowLeft = left;
                    rowRight = right;
                }
            } while (bits != 0);
        }
        if (rowLeft >= 0 && top < bottom)
            addToBand(changed, lastBand, (r - r0) / bandRows,
                      {scaled.view.x + rowLeft, scaled.view.y + top, rowRight - rowLeft, bottom - top});
    }
}

// Listed changes shown 1:1: scattered pixel by pixel they would cost more
// than copying their rows. Each band of picture rows gets the columns
// between its leftmost and rightmost listed pixel of each of its listed
// rows copied in order (pixels that did not change are copied as they
// are), and sends the rectangle around them. A row is marked in the first
// bit of its marks, which the copy clears again.
template <typename Pixel>
void copyListedRows(const ScaledView& scaled, const FrameImage& image, int32_t pictureX, int32_t pictureY,
                    ShownPicture& shown, uint32_t* page, int32_t pagePitch, ChangedRects& changed)
{
    const auto* pixels = static_cast<const Pixel*>(image.pixels);
    const int32_t w = image.width;
    const VisiblePart part = visiblePart(scaled, image, pictureX, pictureY);
    if (part.empty())
        return;
    const int32_t r0 = part.r0, r1 = part.r1;
    const int32_t words = wordsPerRow(w);
    uint64_t* marks = shown.listedPixels.data();
    // Bands of a power of two rows: a shift, not a division, for each listed pixel.
    int32_t bandShift = 0;
    while ((int64_t{maxChangedRects} << bandShift) < r1 - r0)
        ++bandShift;
    int32_t left[maxChangedRects], right[maxChangedRects], top[maxChangedRects], bottom[maxChangedRects];
    for (int b = 0; b < maxChangedRects; ++b) {
        left[b] = top[b] = INT32_MAX;
        right[b] = bottom[b] = -1;
    }
    visitListedPixels(image, part, [&](int32_t r, int32_t c) {
        marks[static_cast<size_t>(r) * words] |= 1;
        const int32_t b = (r - r0) >> bandShift;
        left[b] = c < left[b] ? c : left[b];
        right[b] = c > right[b] ? c : right[b];
        top[b] = r < top[b] ? r : top[b];
        bottom[b] = r > bottom[b] ? r : bottom[b];
    });

    const int32_t pageStride = pagePitch / 4;
    const int32_t* columnStart = scaled.columnStart.data() + pictureX;
    uint32_t* origin = page + static_cast<ptrdiff_t>(scaled.view.y) * pageStride + scaled.view.x;
    for (int b = 0; b < maxChangedRects; ++b) {
        if (right[b] < 0)
            continue;
        for (int32_t r = top[b]; r <= bottom[b]; ++r) {
            uint64_t& rowMark = marks[static_cast<size_t>(r) * words];
            if (!(rowMark & 1))
                continue;
            rowMark &= ~uint64_t{1};
            // 1:1, the span's page pixels follow each other as its picture pixels do.
            const Pixel* in = pixels + static_cast<size_t>(w) * r + left[b];
            uint32_t* out = origin + static_cast<size_t>(scaled.rowStart[pictureY + r]) * pageStride +
                            columnStart[left[b]];
            const int32_t n = right[b] + 1 - left[b];
            if constexpr (sizeof(Pixel) == 4)
                std::memcpy(out, in, static_cast<size_t>(n) * 4);
            else
                for (int32_t c = 0; c < n; ++c)
                    out[c] = widen(in[c]);
        }
        const int32_t x = columnStart[left[b]], y = scaled.rowStart[pictureY + top[b]];
        changed.rect[changed.count++] = {scaled.view.x + x, scaled.view.y + y, columnStart[right[b] + 1] - x,
                                         scaled.rowStart[pictureY + bottom[b] + 1] - y};
    }
}

bool shownOneToOne(const ScaledView& scaled)
{
    return scaled.view.width == scaled.modeWidth && scaled.view.height == scaled.modeHeight;
}

// Returns whether shown's copy now holds the picture. A picture drawn whole
// is copied only when it lists no changes itself: the painter's pictures
// list theirs, so the next one will too, and the copy's pages are never
// touched (nor made resident) in such a run.
template <typename Pixel>
bool redrawBy(bool listed, const ScaledView& scaled, const FrameImage& image, int32_t pictureX, int32_t pictureY,
              ShownPicture& shown, uint32_t* page, int32_t pagePitch, ChangedRects& changed)
{
    if (listed && shownOneToOne(scaled)) {
        copyListedRows<Pixel>(scaled, image, pictureX, pictureY, shown, page, pagePitch, changed);
        return false;
    }
    if (listed) {
        redrawListed<Pixel>(scaled, image, pictureX, pictureY, shown, page, pagePitch, changed);
        return false;
    }
    if (shown.valid && shown.holdsPicture) {
        redraw<Pixel, ChangeSource::compared>(scaled, image, pictureX, pictureY, shown, page, pagePitch, changed,
                                              true);
        return true;
    }
    const bool keep = !image.changes.listed;
    redraw<Pixel, ChangeSource::everything>(scaled, image, pictureX, pictureY, shown, page, pagePitch, changed, keep);
    return keep;
}

// True when the image lists what changed since the picture that the page shows.
bool changesListed(const FrameImage& image, const ShownPicture& shown)
{
    return shown.valid && image.changes.listed && image.changes.serial == nextPictureSerial(shown.serial);
}

} // namespace

bool makeShownPicture(ShownPicture& shown, const FrameImage& image)
{
    shown.image = allocateFrameImage(image.width, image.height, image.bitsPerPixel);
    shown.valid = false;
    shown.holdsPicture = false;
    if (!shown.image.pixels)
        return false;
    shown.listedPixels.assign(static_cast<size_t>(wordsPerRow(image.width)) * image.height, 0);
    return true;
}

void freeShownPicture(ShownPicture& shown)
{
    freeFrameImage(shown.image);
    shown.listedPixels = {};
    shown.valid = false;
}

PageRect letterbox(int32_t pageWidth, int32_t pageHeight, int32_t modeWidth, int32_t modeHeight)
{
    const double scale = std::fmin(static_cast<double>(pageWidth) / modeWidth,
                                   static_cast<double>(pageHeight) / modeHeight);
    const auto w = static_cast<int32_t>(std::floor(modeWidth * scale));
    const auto h = static_cast<int32_t>(std::floor(modeHeight * scale));
    return {(pageWidth - w) / 2, (pageHeight - h) / 2, w, h};
}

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
        shown.image.height != image.height || shown.image.bitsPerPixel != image.bitsPerPixel ||
        shown.listedPixels.size() != static_cast<size_t>(wordsPerRow(image.width)) * image.height)
        return;
    const bool listed = changesListed(image, shown);
    // Redrawn from the lists, the copy is not kept up to date: a picture
    // without lists is then drawn whole.
    shown.holdsPicture =
        image.bitsPerPixel == 32
            ? redrawBy<uint32_t>(listed, scaled, image, pictureX, pictureY, shown, page, pagePitch, changed)
            : redrawBy<uint16_t>(listed, scaled, image, pictureX, pictureY, shown, page, pagePitch, changed);
    shown.valid = true;
    shown.serial = image.changes.serial;
}
