// Platform: Linux (the SDL display's window-surface way); plain C++, no
// platform headers.
//
// Provides: the display mode's screen scaled onto a larger page with
// nearest-neighbour sampling, redrawn only where the picture changed. The
// screen is the mode's W x H pixels, black but for the picture at its
// place; on the page it fills the view rectangle, and each page pixel shows
// the screen pixel under its centre: view column d shows screen column
// ceil((2d + 1) * W / (2 * view width)) - 1, so that a centre on the border
// of two screen columns shows the left one (rows alike, the upper one).
// Each changed run of a source row is scaled once and its page row copied
// to the rows that repeat it. The page is 32-bit 0x00RRGGBB; a 16-bit
// picture (RGB565) is widened on the way, each channel with its high bits
// repeated into the low ones, as SDL widens it.
//
// Limits: a page of 32-bit XRGB only; at most maxChangedRects rectangles a
// frame (neighbouring rows share one).
//
// Libraries: none.
#pragma once
#include <cstdint>
#include <vector>

#include "core/frame_image.h"

struct PageRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The mapping between the mode's screen and the view, made once per size.
struct ScaledView {
    int32_t modeWidth = 0, modeHeight = 0;
    PageRect view;
    std::vector<int32_t> columnStart;  // modeWidth + 1 entries: first view column of each screen column
    std::vector<int32_t> rowStart;     // modeHeight + 1 entries: first view row of each screen row
    std::vector<int32_t> sourceColumn; // view width entries: the screen column each view column shows
};

// The page rectangles that a redraw changed: one per band of picture rows.
constexpr int maxChangedRects = 32;
struct ChangedRects {
    int count = 0;
    PageRect rect[maxChangedRects];
};

// False when a side is not positive. The view may be smaller than the mode
// (a preview pane): screen columns and rows are then left out.
bool makeScaledView(ScaledView& scaled, int32_t modeWidth, int32_t modeHeight, const PageRect& view);

// The picture as last drawn onto the page, to find what changed.
struct ShownPicture {
    FrameImage image;  // same size and depth as the run's picture
    bool valid = false; // false: the page does not show it, redraw all of it
};

// Draws onto the page what changed between shown and image (all of the
// picture when shown is not valid), with image's top-left corner at
// (pictureX, pictureY) of the mode's screen, and makes shown equal to image.
// The page is pagePitch bytes a row and holds the whole view. Parts of the
// picture outside the mode's screen are left out.
void redrawChangedPicture(const ScaledView& scaled, const FrameImage& image, int32_t pictureX, int32_t pictureY,
                          ShownPicture& shown, uint32_t* page, int32_t pagePitch, ChangedRects& changed);
