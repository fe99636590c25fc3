// Platform: Linux (the X11 display's window image); plain C++, no
// platform headers.
//
// Provides: the display mode's screen scaled onto a larger page with
// nearest-neighbour sampling, redrawn only where the picture changed. The
// screen is the mode's W x H pixels, black but for the picture at its
// place; on the page it fills the view rectangle, and each page pixel shows
// the screen pixel under its centre: view column d shows screen column
// ceil((2d + 1) * W / (2 * view width)) - 1, so that a centre on the border
// of two screen columns shows the left one (rows alike, the upper one).
// Where the image lists the pixels its picture may have changed (and the
// page shows the picture before it), those pixels are redrawn in row order,
// each onto its block of page pixels. Otherwise the picture is compared with
// the one shown 8 pixels at a time, and each changed run of a source row is
// scaled once and its page row copied to the rows that repeat it. The page is 32-bit 0x00RRGGBB; a 16-bit
// picture (RGB565) is widened on the way, each channel with its high bits
// repeated into the low ones (a 16-bit screen narrows it back exactly).
//
// The view is where the display letterboxes the mode's screen on the page.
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

// The mode's W x H screen scaled as large as it fits into a page of
// pageWidth x pageHeight and centred (the letterbox).
PageRect letterbox(int32_t pageWidth, int32_t pageHeight, int32_t modeWidth, int32_t modeHeight);

// False when a side is not positive. The view may be smaller than the mode
// (a preview pane): screen columns and rows are then left out.
bool makeScaledView(ScaledView& scaled, int32_t modeWidth, int32_t modeHeight, const PageRect& view);

// The picture as last drawn onto the page, to find what changed.
struct ShownPicture {
    FrameImage image;          // same size and depth as the run's picture
    bool valid = false;        // false: the page does not show it, redraw all of it
    bool holdsPicture = false; // image is the picture shown (not kept while lists tell the changes)
    uint32_t serial = 0;       // the changes serial of the picture shown
    std::vector<uint64_t> listedPixels; // a bit for each picture pixel, rows of whole words; all 0 between redraws
};

// The buffers for pictures of the image's size, made before the frames
// start. False when the memory cannot be had (nothing can be redrawn).
bool makeShownPicture(ShownPicture& shown, const FrameImage& image);
void freeShownPicture(ShownPicture& shown);

// Draws onto the page what changed between shown and image (all of the
// picture when shown is not valid), with image's top-left corner at
// (pictureX, pictureY) of the mode's screen, and makes shown equal to image.
// The page is pagePitch bytes a row and holds the page pixels that the
// picture's visible part maps to: the whole view, or only the picture's own
// rectangle of it (the view's corner then moved left and up by the
// rectangle's, off the page). Parts of the picture outside the mode's
// screen are left out. Shown 1:1, listed changes are copied a row span at
// a time instead of pixel by pixel.
void redrawChangedPicture(const ScaledView& scaled, const FrameImage& image, int32_t pictureX, int32_t pictureY,
                          ShownPicture& shown, uint32_t* page, int32_t pagePitch, ChangedRects& changed);
