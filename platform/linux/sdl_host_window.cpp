// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the host window on Linux, and the windowing platform of the run:
// SDL and X events become the program's host events, one SDL event taken a
// frame, never waiting. Keys and pointer moves over
// the windows on the other displays (x11_picture_windows.cpp) arrive the same
// way, with pointer positions measured against the host window.
//
// Limits: the X11 video driver only; no device context and no quit
// message, which this platform does not need.
//
// Libraries: SDL2 (video, events, syswm), Xlib.
#include "platform/linux/sdl_host_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <cstdio>
#include <cstdlib>

#include "platform/entry_points.h"
#include "platform/linux/given_window.h"
#include "platform/linux/gpu_driver.h"
#include "platform/linux/icon_image.h"
#include "platform/linux/sdl_keys.h"
#include "platform/linux/x11_errors.h"
#include "platform/linux/x11_monitors.h"
#include "platform/linux/x11_picture_windows.h"
#include "platform/startup_services.h"
#include "platform/window.h"

namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

// The Linux host window's own process state.
struct SdlHost {
    SDL_Window* window = nullptr; // the host window, once made
    bool foreignWindow = false;   // xscreensaver's window, not one of ours
    bool lossReported = false;    // a lost window has been reported gone
    bool destroyNotified = false; // the X server said the window was destroyed
    bool coverDestroyed = false;  // ...or one of the windows over the other displays
    X11Window x11;                // SDL's connection and the X window, as they were when it was made
    int randrEventBase = -1;      // RandR's first event code, once its events are asked for
    bool monitorsChanged = false; // RandR said that monitors came, went, moved or changed
    uint32_t seedOffset = 0;      // the run's seed offset: a given window's own
};
SdlHost sdlHost;

X11Window x11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

X11Window x11Window() { return sdlHost.x11; }

// SDL reports nothing when another client destroys the window (or a cover
// window): its X event is looked at here and then dropped, like every other
// raw X event.
int watchRawEvents(void*, SDL_Event* event)
{
    if (event->type != SDL_SYSWMEVENT)
        return 1;
    const SDL_SysWMmsg* raw = event->syswm.msg;
    const int base = sdlHost.randrEventBase;
    if (raw && raw->subsystem == SDL_SYSWM_X11 && base >= 0 &&
        (raw->msg.x11.event.type == base + RRScreenChangeNotify || raw->msg.x11.event.type == base + RRNotify))
        sdlHost.monitorsChanged = true;
    if (raw && raw->subsystem == SDL_SYSWM_X11 && raw->msg.x11.event.type == DestroyNotify) {
        const Window gone = raw->msg.x11.event.xdestroywindow.window;
        if (gone == x11Window().window)
            sdlHost.destroyNotified = true;
        else if (coverWindowDestroyed(gone))
            sdlHost.coverDestroyed = true;
    }
    return 0;
}

// A window made by another program sends this program's connection
// nothing until it asks. It asks for the window's destruction and exposure
// only: the input in that window is its owner's (xscreensaver ends its hack
// with a signal, and its preview pane is under the user's pointer), so no
// key, pointer move or focus change there ends the run.
void selectForeignEvents(const X11Window& x)
{
    XWindowAttributes attributes;
    if (!x.display || !XGetWindowAttributes(x.display, x.window, &attributes))
        return;
    XSelectInput(x.display, x.window, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    XSync(x.display, False);
}

// A seed offset that differs between windows: each head of xscreensaver
// has a window of its own and a process of its own, started in the same
// second, which would otherwise draw the same figures.
uint32_t windowSeedOffset(unsigned long window)
{
    return static_cast<uint32_t>(window) * 0x9E3779B1u + static_cast<uint32_t>(window >> 16 >> 16);
}

void setIcon(SDL_Window* window)
{
    uint8_t rgba[iconImageBytes];
    iconImageRgba(rgba);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba, iconSize, iconSize, 32, iconSize * 4,
                                                           SDL_PIXELFORMAT_ABGR8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// OpenGL is loaded only where it may be used: a renderer named in
// SDL_RENDER_DRIVER (SDL's own variable), or a graphics card to draw with.
bool openGlWanted()
{
    const char* named = SDL_getenv("SDL_RENDER_DRIVER");
    return (named && *named) || gpuDriverPresent();
}

SDL_Window* makeWindow()
{
    const Window foreign = givenWindow();
    const bool openGl = openGlWanted();
    if (foreign) {
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, openGl ? "1" : "0");
        SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(foreign)));
        if (window) {
            sdlHost.foreignWindow = true;
            return window;
        }
        std::fprintf(stderr, "quillane: cannot use the given window 0x%lx: %s\n", foreign, SDL_GetError());
        return nullptr;
    }
    // Made at the desktop's size at its origin, so that without a window
    // manager too it covers the screen once shown.
    SDL_Rect desktop{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &desktop);
    // Resizable, so that its size hints let a window manager fit it to any
    // one monitor (a split monitor included), not only to its first size.
    const uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE;
    SDL_Window* window = nullptr;
    if (openGl)
        window = SDL_CreateWindow("Quillane", desktop.x, desktop.y, desktop.w, desktop.h, flags | SDL_WINDOW_OPENGL);
    if (!window)
        window = SDL_CreateWindow("Quillane", desktop.x, desktop.y, desktop.w, desktop.h, flags);
    if (!window)
        std::fprintf(stderr, "quillane: cannot make a window: %s\n", SDL_GetError());
    return window;
}

// A key press, in the program's words. As on Windows, Alt, F10 and keys
// pressed with Alt are system keys, which end no run, except Alt+F4: it
// asks the window to close (a window manager, where there is one, takes
// Alt+F4 itself and closes the window). Releases say nothing.
bool keyEvent(const SDL_KeyboardEvent& key, HostEvent& event)
{
    if (key.type != SDL_KEYDOWN)
        return false;
    const uint32_t code = virtualKeyCode(key.keysym);
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || code == vk::menu;
    if (alt && code == vk::f4) {
        event = {HostEventKind::closeRequested, code};
        return true;
    }
    if (alt || code == vk::f10)
        return false;
    event = {HostEventKind::keyPressed, code};
    return true;
}

// Like Windows, a pointer move reports where the pointer is when the event
// is taken, not where it was when it was queued: an event that the window's
// own mapping or resizing caused carries a position measured against the
// window's old place, and would look like a jump.
// The position is in the window's (the screen's) pixels, whatever mode is
// shown scaled on it: on Windows the mode switch makes the mode's pixels
// the screen's, so the same hand movement ends the run on both.
HostEvent pointerEvent()
{
    int x = 0, y = 0;
    const X11Window w = x11Window();
    Window root, child;
    int rootX, rootY;
    unsigned int mask = 0;
    // SDL's own state is in window pixels too (its events are not: a
    // renderer's logical size maps them to the mode's pixels).
    if (!w.display || !XQueryPointer(w.display, w.window, &root, &child, &rootX, &rootY, &x, &y, &mask))
        SDL_GetMouseState(&x, &y);
    // Later moves already queued are this same position.
    SDL_FlushEvent(SDL_MOUSEMOTION);
    return {HostEventKind::pointerMoved, 0, x, y};
}

// True for an event of the program's own top-level window. The keyboard
// focus of that window is the activation of a Windows program: its loss to
// another program's window (Alt+Tab, a window mapped over the saver, a lock
// screen) ends the run. The windows over the other displays never take the
// focus; a window given by another program has none of its own to lose.
bool ownHostWindowEvent(const SDL_WindowEvent& window)
{
    SDL_Window* host = sdlHost.window;
    return !sdlHost.foreignWindow && host && window.windowID == SDL_GetWindowID(host);
}

// What an SDL event says of the host window; false when it says nothing the
// program has words for (key releases, buttons, the wheel...).
bool translate(const SDL_Event& event, HostEvent& reported)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        return keyEvent(event.key, reported);
    case SDL_MOUSEMOTION:
        reported = pointerEvent();
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // Closing destroys the window; the display still holds it for
            // the rest of the frame, so only the program learns of it.
            reported = {HostEventKind::closeRequested};
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            reported = {HostEventKind::exposed};
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            reported = {event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? HostEventKind::focusGained
                                                                          : HostEventKind::focusLost};
            return ownHostWindowEvent(event.window);
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The host window moved or changed size (a window manager
            // fitting it to a monitor again after the monitors changed):
            // the monitors beside it are to be covered anew.
            reported = {HostEventKind::monitorsChanged};
            return ownHostWindowEvent(event.window);
        default:
            return false;
        }
    default:
        return false;
    }
}

// Where no window manager fits it, the host window is made to cover one
// monitor exactly: the primary, else the one at the desktop's origin, else
// the first. A window that already covers one stays where it is.
void fitHostToMonitor()
{
    const X11Window w = x11Window();
    ScreenRect shown;
    MonitorInfo monitors[coverWindowCapacity + 1];
    const int32_t listed = listX11Monitors(w.display, monitors, coverWindowCapacity + 1);
    if (sdlHost.foreignWindow || listed <= 0 || !x11WindowArea(w.display, w.window, shown))
        return;
    int32_t primary = -1, atOrigin = -1;
    for (int32_t i = 0; i < listed; ++i) {
        const ScreenRect& a = monitors[i].area;
        if (a.left == shown.left && a.top == shown.top && a.width == shown.width && a.height == shown.height)
            return;
        if (monitors[i].primary && primary < 0)
            primary = i;
        if (a.left == 0 && a.top == 0 && atOrigin < 0)
            atOrigin = i;
    }
    const int32_t chosen = primary >= 0 ? primary : atOrigin >= 0 ? atOrigin : 0;
    const ScreenRect& a = monitors[chosen].area;
    if (a.width <= 0 || a.height <= 0)
        return;
    XMoveResizeWindow(w.display, w.window, a.left, a.top, static_cast<unsigned int>(a.width),
                      static_cast<unsigned int>(a.height));
    XFlush(w.display);
}

// RandR's news of the monitors, through the host window's connection. SDL
// asks for the changes of outputs itself; that request is kept.
void watchMonitors()
{
    const X11Window w = x11Window();
    int eventBase = 0, errorBase = 0;
    if (!w.display || sdlHost.foreignWindow || !XRRQueryExtension(w.display, &eventBase, &errorBase))
        return;
    sdlHost.randrEventBase = eventBase;
    XRRSelectInput(w.display, DefaultRootWindow(w.display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

// The window is lost when the X server said it was destroyed, or when a
// request for its attributes confirms that it is gone. An error that named
// it only asks the question (a request may have been merely refused): found
// alive, it is watched afresh, so that the question is not asked again
// every frame.
bool windowConfirmedGone()
{
    const X11Window w = x11Window();
    XWindowAttributes attributes;
    if (!w.display || !XGetWindowAttributes(w.display, w.window, &attributes))
        return true;
    watchX11Window(w.window);
    return false;
}

// Asked at each pump: the attributes are requested only after an error named the window.
bool windowLost()
{
    if (sdlHost.destroyNotified)
        return true;
    return watchedX11WindowLost() && windowConfirmedGone();
}

} // namespace

SDL_Window* sdlHostWindow() { return sdlHost.window; }

Display* hostX11Display() { return sdlHost.x11.display; }

bool hostWindowIsForeign() { return sdlHost.foreignWindow; }

SDL_Window* sdlWindowOf(HostWindow window) { return reinterpret_cast<SDL_Window*>(window); }

unsigned long hostX11WindowId() { return sdlHost.x11.window; }

bool hostWindowLost()
{
    const X11Window w = x11Window();
    if (!w.display)
        return true;
    XSync(w.display, False);
    return sdlHost.destroyNotified || windowConfirmedGone();
}

bool markHostWindowFullScreen()
{
    const X11Window w = x11Window();
    if (!w.display || !w.window)
        return false;
    const Atom state = XInternAtom(w.display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(w.display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(w.display, w.window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    return true;
}

void waitForGivenWindowEnd()
{
    const X11Window w = x11Window();
    if (!w.display)
        return;
    const int screen = DefaultScreen(w.display);
    const GC gc = XCreateGC(w.display, w.window, 0, nullptr);
    XSetForeground(w.display, gc, BlackPixel(w.display, screen));
    bool blacken = true;
    while (!hostWindowLost()) {
        XWindowAttributes attributes;
        if (blacken && XGetWindowAttributes(w.display, w.window, &attributes)) {
            XFillRectangle(w.display, w.window, gc, 0, 0, static_cast<unsigned int>(attributes.width),
                           static_cast<unsigned int>(attributes.height));
            XFlush(w.display);
        }
        blacken = false;
        SDL_Event event;
        // Woken by the window's exposure, resizing or destruction, else twice a second.
        if (SDL_WaitEventTimeout(&event, 500) && event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            blacken = true;
    }
    XFreeGC(w.display, gc);
}

void registerHostClass(void*)
{
    // A missing display must be an error, never a silent off-screen run.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A screen saver must not keep the screen saver away, and SIGTERM (which
    // xscreensaver sends its hacks) ends the process as usual.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
}

HostWindow createHostWindow(void*, int32_t)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "quillane: cannot open the X display %s%s%s: %s\n", name ? "\"" : "(DISPLAY is not set)",
                     name ? name : "", name ? "\"" : "", SDL_GetError());
        return nullptr;
    }
    installX11ErrorHandler();
    SDL_Window* window = makeWindow();
    if (!window)
        return nullptr;
    sdlHost.window = window;
    // No device context: not needed on this platform (the display draws on the window itself).
    if (!sdlHost.foreignWindow)
        setIcon(window);
    sdlHost.x11 = x11WindowOf(window);
    watchX11Window(sdlHost.x11.window);
    watchMonitors();
    if (sdlHost.foreignWindow) {
        selectForeignEvents(sdlHost.x11);
        sdlHost.seedOffset = windowSeedOffset(sdlHost.x11.window);
    }
    SDL_StopTextInput();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetEventFilter(watchRawEvents, nullptr);
    return reinterpret_cast<HostWindow>(window);
}

uint32_t hostWindowSeedOffset() { return sdlHost.seedOffset; }

void postQuitMessage()
{
    // Not needed on this platform: nothing retrieves messages after the mode has ended.
}

void pumpHostEvents()
{
    if (sdlHost.monitorsChanged) {
        // Told to every top-level window, as Windows tells it.
        sdlHost.monitorsChanged = false;
        fitHostToMonitor();
        hostWindowEvent({HostEventKind::monitorsChanged});
        return;
    }
    if (sdlHost.coverDestroyed) {
        // Like the host window's own destruction, it ends the run.
        sdlHost.coverDestroyed = false;
        hostWindowEvent({HostEventKind::windowGone});
        return;
    }
    if (!sdlHost.lossReported && windowLost()) {
        sdlHost.lossReported = true;
        hostWindowEvent({HostEventKind::windowGone});
        return;
    }
    SDL_Event event;
    HostEvent reported;
    if (SDL_PollEvent(&event) && translate(event, reported))
        hostWindowEvent(reported);
}

void hideCursor() { SDL_ShowCursor(SDL_DISABLE); }
