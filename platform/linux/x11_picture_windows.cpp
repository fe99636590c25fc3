// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the picture windows' contract on Linux. The displays beside the
// primary (listed through RandR) each get a cover window: a black
// override-redirect window over the display, as xscreensaver makes its own,
// so that no window manager frames, moves, stacks or focuses it. It is made
// on the host window's connection, so its key and pointer events reach the
// host window's event loop, and has an image of its size that the X server
// reads through shared memory where it can (x11_picture_image.h): each
// picture is copied there at its place and only its rectangle is sent; a
// picture repeated unchanged is not sent again until the window is exposed. The black around the picture is the
// window's background, which the X server repaints itself.
//
// There is no preview inside another program's window: xscreensaver hands
// the hack its window instead. A process drawing in a window it was given
// (xscreensaver's) lists no displays: the screens are xscreensaver's, and it
// covers each of them itself.
//
// Limits: at most coverWindowCapacity cover windows (platform/picture_window.h);
// a desktop whose pixels are not 32 bits gets its pictures converted on the
// way.
//
// Libraries: Xlib, MIT-SHM.
#include "platform/picture_window.h"
#include "platform/linux/x11_picture_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstring>

#include "platform/linux/x11_blank_cursor.h"
#include "platform/linux/x11_host_window.h"
#include "platform/linux/x11_monitors.h"
#include "platform/linux/x11_picture_image.h"

namespace {

struct CoverRecord {
    bool inUse = false;
    bool lost = false;            // another client destroyed it
    Window xWindow = 0;
    GC gc = nullptr;
    X11PictureImage image;        // the window's pixels on the client side
    // The picture on the window (its changes serial, 0 for none since the X
    // server last repainted the window black) and its place.
    uint32_t shownSerial = 0;
    int32_t shownX = 0;
    int32_t shownY = 0;
};

CoverRecord covers[coverWindowCapacity];

CoverRecord* freeRecord()
{
    for (CoverRecord& record : covers)
        if (!record.inUse)
            return &record;
    return nullptr;
}

// A pointer shape with no visible pixel: the pointer stays hidden over the
// cover as over the host window.
void hidePointer(Display* display, Window window)
{
    if (const Cursor cursor = makeBlankCursor(display, window)) {
        XDefineCursor(display, window, cursor);
        XFreeCursor(display, cursor);
    }
}

void nameWindow(Display* display, Window window)
{
    XStoreName(display, window, "Quillane");
    char name[] = "quillane";
    char className[] = "Quillane";
    XClassHint hint{name, className};
    XSetClassHint(display, window, &hint);
}

// A black window over area, mapped above the others; 0 when the X server
// refuses it.
Window makeXWindow(Display* display, const ScreenRect& area)
{
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | ExposureMask | StructureNotifyMask | FocusChangeMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), area.left, area.top,
                                        static_cast<unsigned int>(area.width), static_cast<unsigned int>(area.height),
                                        0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    if (!window)
        return 0;
    hidePointer(display, window);
    nameWindow(display, window);
    XMapRaised(display, window);
    // Errors come back late: a window the server refused is known only now.
    XSync(display, False);
    XWindowAttributes made;
    if (!XGetWindowAttributes(display, window, &made)) {
        XDestroyWindow(display, window);
        XSync(display, False);
        return 0;
    }
    return window;
}

} // namespace

bool coverWindowDestroyed(unsigned long xWindow)
{
    for (CoverRecord& record : covers) {
        if (record.inUse && record.xWindow == xWindow) {
            record.lost = true;
            return true;
        }
    }
    return false;
}

void coverWindowExposed(unsigned long xWindow)
{
    for (CoverRecord& record : covers)
        if (record.inUse && record.xWindow == xWindow)
            record.shownSerial = 0;
}

GivenWindow existingWindow(uintptr_t) { return nullptr; }

PictureWindow createPreviewWindow(GivenWindow, int32_t&, int32_t&) { return nullptr; }

bool previewWindowOpen(PictureWindow) { return false; }

// The monitors as the X server has them now. The primary, which the cover
// windows leave to the host window, is the monitor where the host window
// is (a window manager fits it to one monitor of its own choice), else the
// one RandR calls primary.
int32_t listMonitors(MonitorInfo* monitors, int32_t capacity)
{
    Display* display = hostX11Display();
    if (!display || hostWindowIsForeign())
        return 0;
    ScreenRect shown;
    if (!x11WindowArea(display, hostX11WindowId(), shown))
        return 0;
    const int32_t listed = listX11Monitors(display, monitors, capacity);
    if (listed <= 0) {
        // A server without RandR's monitors: its one screen.
        if (capacity <= 0)
            return 0;
        const int screen = DefaultScreen(display);
        monitors[0] = MonitorInfo{ScreenRect{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)}, true};
        return 1;
    }
    // The monitor the window covers exactly, else the first that holds its
    // centre (an output's own monitor and the half of it the window
    // covers both hold it).
    int32_t holder = -1;
    for (int32_t i = 0; i < listed && holder < 0; ++i) {
        const ScreenRect& a = monitors[i].area;
        if (a.left == shown.left && a.top == shown.top && a.width == shown.width && a.height == shown.height)
            holder = i;
    }
    for (int32_t i = 0; i < listed && holder < 0; ++i)
        if (holdsCentreOf(monitors[i].area, shown))
            holder = i;
    if (holder >= 0)
        for (int32_t i = 0; i < listed; ++i)
            monitors[i].primary = i == holder;
    return listed;
}

PictureWindow createCoverWindow(const ScreenRect& area)
{
    Display* display = hostX11Display();
    CoverRecord* record = freeRecord();
    if (!display || !record || hostWindowIsForeign() || area.width <= 0 || area.height <= 0)
        return nullptr;
    const Window xWindow = makeXWindow(display, area);
    if (!xWindow)
        return nullptr;
    *record = CoverRecord{};
    record->inUse = true;
    record->xWindow = xWindow;
    record->gc = XCreateGC(display, xWindow, 0, nullptr);
    // Made now, so that no frame has to; without it the window stays black.
    const int screen = DefaultScreen(display);
    makePictureImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), area.width, area.height,
                     record->image);
    return record;
}

void showPicture(PictureWindow handle, const FrameImage& image, int32_t x, int32_t y)
{
    auto* record = static_cast<CoverRecord*>(handle);
    if (!record || !record->inUse || record->lost || !image.pixels || image.bitsPerPixel != 32)
        return;
    // A picture repeated unchanged at the same place is neither copied nor sent.
    const bool repeated = x == record->shownX && y == record->shownY &&
                       pictureUnchangedSince(image.changes, record->shownSerial);
    record->shownSerial = image.changes.serial;
    record->shownX = x;
    record->shownY = y;
    if (repeated)
        return;
    X11PictureImage& shown = record->image;
    if (!shown.page) {
        record->shownSerial = 0;
        return;
    }
    // The part of the picture that lies on the window.
    const int64_t left = x > 0 ? x : 0;
    const int64_t top = y > 0 ? y : 0;
    const int64_t right = int64_t{x} + image.width < shown.width ? int64_t{x} + image.width : shown.width;
    const int64_t bottom = int64_t{y} + image.height < shown.height ? int64_t{y} + image.height : shown.height;
    if (right <= left || bottom <= top)
        return;
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);
    Display* display = hostX11Display();
    waitForPictureImage(display, shown);
    const auto* source = static_cast<const uint32_t*>(image.pixels);
    for (int64_t row = top; row < bottom; ++row)
        std::memcpy(shown.page + row * (shown.pitch / 4) + left,
                    source + (row - y) * image.width + (left - x), static_cast<size_t>(width) * 4);
    const PageRect sent{static_cast<int32_t>(left), static_cast<int32_t>(top), width, height};
    sendPictureRects(display, record->xWindow, record->gc, shown, &sent, 1, 0, 0);
}

void destroyPictureWindow(PictureWindow handle)
{
    auto* record = static_cast<CoverRecord*>(handle);
    if (!record || !record->inUse)
        return;
    if (Display* display = hostX11Display()) {
        freePictureImage(display, record->image);
        if (record->gc)
            XFreeGC(display, record->gc);
        if (!record->lost) {
            XDestroyWindow(display, record->xWindow);
            XSync(display, False);
        }
    }
    *record = CoverRecord{};
}
