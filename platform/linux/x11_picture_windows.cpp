// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the picture windows' contract on Linux. The displays beside the
// primary (SDL lists them through RandR) each get a cover window: a black
// override-redirect window over the display, as xscreensaver makes its own,
// so that no window manager frames, moves, stacks or focuses it. SDL adopts
// it as a foreign window, which brings its key and pointer events to the
// host window's event loop, and gives it a window surface that the X server
// reads through shared memory: each picture is copied there at its place
// and only its rectangle is sent; a picture repeated unchanged is not sent
// again until the window is exposed. The black around the picture is the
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
// Libraries: SDL2 (foreign windows, window surfaces), Xlib.
#include "platform/picture_window.h"
#include "platform/linux/x11_picture_windows.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/linux/sdl_host_window.h"
#include "platform/linux/x11_monitors.h"

namespace {

struct CoverRecord {
    bool inUse = false;
    bool lost = false;            // another client destroyed it
    Window xWindow = 0;
    SDL_Window* window = nullptr; // SDL's view of it: its events and its surface
    // The picture on the window (its changes serial, 0 for none since the X
    // server last repainted the window black) and its place.
    uint32_t shownSerial = 0;
    int32_t shownX = 0;
    int32_t shownY = 0;
};

CoverRecord covers[coverWindowCapacity];
bool watchingCovers = false;

// An exposed or resized cover shows black where its picture was.
int watchCovers(void*, SDL_Event* event)
{
    if (event->type != SDL_WINDOWEVENT || (event->window.event != SDL_WINDOWEVENT_EXPOSED &&
                                           event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED))
        return 1;
    for (CoverRecord& record : covers)
        if (record.inUse && SDL_GetWindowID(record.window) == event->window.windowID)
            record.shownSerial = 0;
    return 1;
}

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
    char bits = 0;
    const Pixmap pixmap = XCreateBitmapFromData(display, window, &bits, 1, 1);
    if (!pixmap)
        return;
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(display, pixmap);
    if (cursor) {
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

GivenWindow existingWindow(uintptr_t) { return nullptr; }

PictureWindow createPreviewWindow(GivenWindow, int32_t&, int32_t&) { return nullptr; }

bool previewWindowOpen(PictureWindow) { return false; }

namespace {

// SDL's displays, where the X server lists no monitors: the primary is the
// display the host window went full-screen on.
int32_t listSdlDisplays(SDL_Window* host, MonitorInfo* monitors, int32_t capacity)
{
    const int shown = SDL_GetWindowDisplayIndex(host);
    const int count = SDL_GetNumVideoDisplays();
    int32_t listed = 0;
    for (int i = 0; i < count && listed < capacity; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            continue;
        monitors[listed++] = MonitorInfo{ScreenRect{bounds.x, bounds.y, bounds.w, bounds.h}, i == shown};
    }
    return listed;
}

} // namespace

// The monitors as the X server has them now. The primary, which the cover
// windows leave to the host window, is the monitor where the host window
// is (a window manager fits it to one monitor of its own choice), else the
// one RandR calls primary.
int32_t listMonitors(MonitorInfo* monitors, int32_t capacity)
{
    SDL_Window* host = sdlHostWindow();
    if (!host || hostWindowIsForeign())
        return 0;
    Display* display = hostX11Display();
    const int32_t listed = listX11Monitors(display, monitors, capacity);
    if (listed <= 0)
        return listSdlDisplays(host, monitors, capacity);
    ScreenRect shown;
    if (!x11WindowArea(display, hostX11WindowId(), shown))
        return listed;
    int32_t holder = -1;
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
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(xWindow)));
    if (!window) {
        // Without SDL its input would not reach the run: better no cover.
        XDestroyWindow(display, xWindow);
        XSync(display, False);
        return nullptr;
    }
    *record = CoverRecord{true, false, xWindow, window};
    if (!watchingCovers)
        SDL_AddEventWatch(watchCovers, nullptr);
    watchingCovers = true;
    // Copied straight to the X server through shared memory; SDL would
    // otherwise put a renderer of its own behind the surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Made now, so that no frame has to; without it the window stays black.
    SDL_GetWindowSurface(window);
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
    SDL_Surface* surface = SDL_GetWindowSurface(record->window);
    if (!surface) {
        record->shownSerial = 0;
        return;
    }
    // The part of the picture that lies on the window.
    const int64_t left = x > 0 ? x : 0;
    const int64_t top = y > 0 ? y : 0;
    const int64_t right = int64_t{x} + image.width < surface->w ? int64_t{x} + image.width : surface->w;
    const int64_t bottom = int64_t{y} + image.height < surface->h ? int64_t{y} + image.height : surface->h;
    if (right <= left || bottom <= top)
        return;
    const int pitch = image.width * 4;
    const auto* source = static_cast<const uint8_t*>(image.pixels) + (top - y) * pitch + (left - x) * 4;
    auto* target = static_cast<uint8_t*>(surface->pixels) + top * surface->pitch +
                   left * surface->format->BytesPerPixel;
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);
    if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_XRGB8888, source, pitch, surface->format->format, target,
                          surface->pitch) != 0) {
        record->shownSerial = 0;
        return;
    }
    const SDL_Rect shown{static_cast<int>(left), static_cast<int>(top), width, height};
    SDL_UpdateWindowSurfaceRects(record->window, &shown, 1);
}

void destroyPictureWindow(PictureWindow handle)
{
    auto* record = static_cast<CoverRecord*>(handle);
    if (!record || !record->inUse)
        return;
    // SDL lets go of a foreign window without touching it.
    SDL_DestroyWindow(record->window);
    if (Display* display = hostX11Display(); display && !record->lost) {
        XDestroyWindow(display, record->xWindow);
        XSync(display, False);
    }
    *record = CoverRecord{};
    bool anyInUse = false;
    for (const CoverRecord& other : covers)
        anyInUse = anyInUse || other.inUse;
    if (watchingCovers && !anyInUse) {
        SDL_DelEventWatch(watchCovers, nullptr);
        watchingCovers = false;
    }
}
