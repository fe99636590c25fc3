// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the full-screen display on Linux, through Xlib: the host window
// covers the monitor and shows the display mode as a logical screen, scaled
// with nearest-neighbour sampling and letterboxed in black, so that a
// 320x240 mode looks as it would on a monitor switched to it; shown 1:1
// where the window is the mode's size. The black around the picture is the
// window's background, which the X server paints itself.
//
// The window's image on the client side holds only the picture's own
// rectangle of the window (x11_picture_image.h: shared with the X server
// through MIT-SHM where it can be, sent through the connection elsewhere).
// Only what changed since the last frame (the pixels that the painter lists
// with the picture, or else those found by comparing it with the last one)
// is scaled onto it (nearest_scale.h, at 1:1 as when scaled), converted
// where the window's pixels are not 32-bit XRGB, and sent, a rectangle per
// band of picture rows. A picture that the painter repeated unchanged (its
// change lists empty) sends nothing; after an expose all of the image is
// sent again. Pictures reach the screen unchanged: XRGB8888 at 32 bits,
// RGB565 at 16 bits, widened to the page's XRGB and narrowed back to a
// 16-bit screen's pixels exactly.
//
// Pacing is the run loop's (app/frame_pacer.h): nothing here waits but for
// the X server to have read the shared image.
//
// Failure codes of "Direct Draw Init Failed (%08lx)":
//   80070057  the display mode is not one of the four (a Res outside 0-3;
//             the run refuses it before it opens the display, and reports
//             it through reportDisplayFailure)
//   00000001  the window could not be made full-screen
//   00000002  the window's image could not be had (a screen whose pixels
//             cannot be drawn, no memory)
//   00000004  another program has destroyed the window
//
// Limits: no mode switch: the desktop keeps its resolution and the mode is
// scaled onto it; one display (the window's screen).
//
// In a given window (xscreensaver's) the failure text goes to standard
// error only, and the window stays black until its owner ends the process;
// elsewhere a box of the process's own shows it too.
//
// Libraries: Xlib, MIT-SHM; FLTK for the box (fltk_dialog.h).
#include "platform/display.h"

#include <X11/Xlib.h>
#include <cstdio>

#include "platform/linux/fltk_dialog.h"
#include "platform/linux/nearest_scale.h"
#include "platform/linux/x11_host_window.h"
#include "platform/linux/x11_picture_image.h"

namespace {

constexpr uint32_t fullScreenCode = 1;
constexpr uint32_t outputCode = 2;
constexpr uint32_t windowLostCode = 4;

struct X11Display {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    DisplayMode mode;         // the logical screen
    int32_t windowWidth = 0;  // the window's size the layout was made for
    int32_t windowHeight = 0;
    PageRect view;            // the logical screen on the window
    ScaledView scaled;        // the logical screen on the image: view moved to the picture's corner
    ShownPicture shown;       // the picture the image shows
    X11PictureImage image;    // the picture's rectangle of the window
    int32_t pictureWidth = 0; // the picture the image is made for
    int32_t pictureHeight = 0;
    bool placed = false;      // the image lies at a picture's place
    int32_t placeX = 0;       // that place on the mode's screen
    int32_t placeY = 0;
    PageRect onWindow;        // where the image's rectangle shows on the window
    bool sendAll = false;     // the X server lost the window's contents: send all of the image
};

X11Display x11Display;

bool failDisplay(uint32_t code, const char* what)
{
    closeDisplay();
    reportDisplayFailure(nullptr, code, what);
    return false;
}

// The letterbox of the mode's screen on the window as it is now; false
// when the window has no size.
bool layOutView()
{
    X11Display& d = x11Display;
    int width = 0, height = 0;
    hostWindowSize(width, height);
    if (width <= 0 || height <= 0)
        return false;
    d.windowWidth = width;
    d.windowHeight = height;
    d.view = letterbox(width, height, d.mode.width, d.mode.height);
    d.placed = false;
    return makeScaledView(d.scaled, d.mode.width, d.mode.height, d.view);
}

// The most window pixels that count screen pixels take, wherever they start.
int32_t scaledSpan(int32_t count, int32_t modeSize, int32_t viewSize)
{
    const int64_t span = (int64_t{count} * viewSize + modeSize - 1) / modeSize + 1;
    return static_cast<int32_t>(span < viewSize ? span : viewSize);
}

// The image for pictures of the given size: as large as their scaled
// rectangle can be.
bool makeImage(int32_t pictureWidth, int32_t pictureHeight)
{
    X11Display& d = x11Display;
    freePictureImage(d.display, d.image);
    d.pictureWidth = pictureWidth;
    d.pictureHeight = pictureHeight;
    d.placed = false;
    const int32_t w = scaledSpan(pictureWidth < d.mode.width ? pictureWidth : d.mode.width, d.mode.width, d.view.width);
    const int32_t h =
        scaledSpan(pictureHeight < d.mode.height ? pictureHeight : d.mode.height, d.mode.height, d.view.height);
    return makePictureImage(d.display, d.visual, d.depth, w, h, d.image);
}

// The window's size changed: the letterbox and the image are made anew.
void followWindowSize()
{
    X11Display& d = x11Display;
    int width = 0, height = 0;
    hostWindowSize(width, height);
    if (width == d.windowWidth && height == d.windowHeight)
        return;
    if (!layOutView())
        return;
    if (d.pictureWidth > 0)
        makeImage(d.pictureWidth, d.pictureHeight);
    d.shown.valid = false;
    XClearWindow(d.display, d.window);
}

// The image put at the picture's place: the picture's visible screen
// columns and rows, scaled. The part of the window it left is painted black.
bool placeImage(const FrameImage& picture, int32_t x, int32_t y)
{
    X11Display& d = x11Display;
    if (d.placed && d.placeX == x && d.placeY == y)
        return true;
    if (d.placed)
        XClearArea(d.display, d.window, d.onWindow.x, d.onWindow.y, static_cast<unsigned int>(d.onWindow.width),
                   static_cast<unsigned int>(d.onWindow.height), False);
    d.placed = false;
    const int32_t c0 = x > 0 ? x : 0, r0 = y > 0 ? y : 0;
    const int64_t c1 = int64_t{x} + picture.width < d.mode.width ? int64_t{x} + picture.width : d.mode.width;
    const int64_t r1 = int64_t{y} + picture.height < d.mode.height ? int64_t{y} + picture.height : d.mode.height;
    if (c1 <= c0 || r1 <= r0)
        return false;
    const std::vector<int32_t>& columns = d.scaled.columnStart;
    const std::vector<int32_t>& rows = d.scaled.rowStart;
    const PageRect rect{columns[c0], rows[r0], columns[static_cast<size_t>(c1)] - columns[c0],
                        rows[static_cast<size_t>(r1)] - rows[r0]};
    if (rect.width > d.image.width || rect.height > d.image.height)
        return false;
    // Drawn relative to the rectangle's corner: the image's (0, 0).
    d.scaled.view.x = -rect.x;
    d.scaled.view.y = -rect.y;
    d.onWindow = {d.view.x + rect.x, d.view.y + rect.y, rect.width, rect.height};
    d.placeX = x;
    d.placeY = y;
    d.placed = true;
    d.shown.valid = false;
    return true;
}

} // namespace

void reportDisplayFailure(HostWindow, uint32_t code, const char* reason)
{
    char text[displayFailureTextSize];
    displayFailureText(code, text);
    std::fputs(text, stderr);
    std::fprintf(stderr, "quillane: %s\n", reason);
    if (hostWindowIsForeign()) {
        // The screen is its owner's (xscreensaver's), who ends the process
        // with a signal: no box over it, and no quick exit, which the
        // owner would answer by starting the process again at once.
        waitForGivenWindowEnd();
        return;
    }
    // The run hid the cursor before it opened the display: it is shown
    // again so that the user can aim at OK.
    showHostCursor();
    text[sizeof text - 1] = '\0';
    for (char& c : text)
        if (c == '\n')
            c = '\0';
    showErrorBox("ERROR", text);
}

bool openDisplay(HostWindow, const DisplayMode& mode)
{
    X11Display& d = x11Display;
    if (hostWindowLost())
        return failDisplay(windowLostCode, "the window has been destroyed");
    d.display = hostX11Display();
    d.window = hostX11WindowId();
    d.mode = mode;
    if (!hostWindowIsForeign()) {
        // Made at its monitor's size, it covers it without a window
        // manager; a window manager makes it full-screen as it maps it.
        if (!markHostWindowFullScreen())
            return failDisplay(fullScreenCode, "cannot make the window full-screen");
        showHostWindow();
        if (hostWindowLost())
            return failDisplay(windowLostCode, "the window has been destroyed");
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d.display, d.window, &attributes))
        return failDisplay(windowLostCode, "the window has been destroyed");
    d.visual = attributes.visual;
    d.depth = attributes.depth;
    if (!pictureFormatSupported(d.display, d.visual, d.depth))
        return failDisplay(outputCode, "cannot draw on the window: its pixel format is not a true-colour one");
    d.gc = XCreateGC(d.display, d.window, 0, nullptr);
    if (!d.gc || !layOutView())
        return failDisplay(outputCode, "cannot draw on the window");
    d.sendAll = false;
    return true;
}

void clearScreen()
{
    X11Display& d = x11Display;
    if (!d.gc)
        return;
    XClearWindow(d.display, d.window);
    XFlush(d.display);
    d.shown.valid = false;
}

PictureBitmap createPictureBitmap(const FrameImage& image)
{
    X11Display& d = x11Display;
    if (!d.gc || image.width <= 0 || image.height <= 0 || !image.pixels)
        return nullptr;
    if (!makeShownPicture(d.shown, image) || !makeImage(image.width, image.height)) {
        std::fprintf(stderr, "quillane: cannot make the window's image for a picture of %dx%d\n", image.width,
                     image.height);
        freeShownPicture(d.shown);
        return nullptr;
    }
    return &d.image;
}

void presentPicture(const FrameImage& image, PictureBitmap bitmap, int32_t x, int32_t y)
{
    X11Display& d = x11Display;
    if (!bitmap || bitmap != &d.image || !image.pixels)
        return;
    followWindowSize();
    if (takeHostWindowExposure())
        d.sendAll = true;
    if (!d.image.page || !placeImage(image, x, y))
        return;
    waitForPictureImage(d.display, d.image);
    ChangedRects changed;
    redrawChangedPicture(d.scaled, image, x, y, d.shown, d.image.page, d.image.pitch, changed);
    if (d.sendAll) {
        d.sendAll = false;
        const PageRect all{0, 0, d.onWindow.width, d.onWindow.height};
        sendPictureRects(d.display, d.window, d.gc, d.image, &all, 1, d.onWindow.x, d.onWindow.y);
    } else if (changed.count > 0) {
        // Nothing changed: nothing sent.
        sendPictureRects(d.display, d.window, d.gc, d.image, changed.rect, changed.count, d.onWindow.x,
                         d.onWindow.y);
    }
}

void deletePictureBitmap(PictureBitmap bitmap)
{
    X11Display& d = x11Display;
    if (!bitmap || bitmap != &d.image)
        return;
    freePictureImage(d.display, d.image);
    freeShownPicture(d.shown);
    d.pictureWidth = d.pictureHeight = 0;
    d.placed = false;
}

void closeDisplay()
{
    X11Display& d = x11Display;
    if (d.display) {
        freePictureImage(d.display, d.image);
        if (d.gc)
            XFreeGC(d.display, d.gc);
    }
    freeShownPicture(d.shown);
    if (d.display && !hostWindowLost())
        hideHostWindow();
    x11Display = X11Display{};
}
