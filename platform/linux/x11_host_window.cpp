// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the host window on Linux, and the windowing platform of the run:
// X events become the program's host events, taken without waiting. Keys
// and pointer moves over the windows on the other monitors
// (x11_picture_windows.cpp) arrive the same way, on the same connection,
// with pointer positions measured against the host window.
//
// The window of the program's own is made at the size of the monitor it
// covers (the primary), marked full-screen for a window manager, borderless
// for one that does not read the mark; without a window manager it covers
// that monitor itself, and is fitted to it again when the monitors change.
// It loses the keyboard focus to another program's window (Alt+Tab, a window
// mapped over it) and to a keyboard grab (a lock screen such as i3lock):
// either ends the run, as the activation's loss does on Windows.
//
// Limits: no input method and no Compose: a saver reads no text. No device
// context and no quit message, which this platform does not need.
//
// Libraries: Xlib, Xrandr.
#include "platform/linux/x11_host_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/entry_points.h"
#include "platform/linux/given_window.h"
#include "platform/linux/icon_image.h"
#include "platform/linux/x11_blank_cursor.h"
#include "platform/linux/x11_errors.h"
#include "platform/linux/x11_keys.h"
#include "platform/linux/x11_monitors.h"
#include "platform/linux/x11_picture_image.h"
#include "platform/linux/x11_picture_windows.h"
#include "platform/pacing.h"
#include "platform/startup_services.h"
#include "platform/window.h"

namespace {

// The Linux host window's own process state.
struct X11Host {
    Display* connection = nullptr; // the process's connection, once opened
    bool connectionTried = false;
    Display* display = nullptr;    // the connection, once the host window is made
    Window window = 0;
    bool foreignWindow = false;    // xscreensaver's window, not one of ours
    bool managed = false;          // a window manager was there when the window was shown
    bool lossReported = false;     // a lost window has been reported gone
    bool destroyNotified = false;  // the X server said the window was destroyed
    int randrEventBase = -1;       // RandR's first event code, once its events are asked for
    Atom protocols = 0, deleteWindow = 0;
    Cursor blankCursor = 0;
    ScreenRect area;               // the window on the desktop, as last told
    bool exposed = false;          // for the display: the server painted part of it black
    uint32_t seedOffset = 0;       // the run's seed offset: a given window's own
};
X11Host host;

// A seed offset that differs between windows: each head of xscreensaver
// has a window of its own and a process of its own, started in the same
// second, which would otherwise draw the same figures.
uint32_t windowSeedOffset(unsigned long window)
{
    return static_cast<uint32_t>(window) * 0x9E3779B1u + static_cast<uint32_t>(window >> 16 >> 16);
}

Atom atom(const char* name) { return XInternAtom(host.display, name, False); }

bool windowManagerPresent()
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool present = XGetWindowProperty(host.display, DefaultRootWindow(host.display),
                                            atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type, &format,
                                            &count, &remaining, &data) == Success &&
                         data && count == 1;
    if (data)
        XFree(data);
    return present;
}

// The monitor the window of the program's own covers: the primary, else
// the one at the desktop's origin, else the first; the whole screen when
// the server lists none.
ScreenRect hostMonitor(Display* display)
{
    MonitorInfo monitors[coverWindowCapacity + 1];
    const int32_t listed = listX11Monitors(display, monitors, coverWindowCapacity + 1);
    int32_t primary = -1, atOrigin = -1;
    for (int32_t i = 0; i < listed; ++i) {
        const ScreenRect& a = monitors[i].area;
        if (monitors[i].primary && primary < 0 && a.width > 0 && a.height > 0)
            primary = i;
        if (a.left == 0 && a.top == 0 && atOrigin < 0 && a.width > 0 && a.height > 0)
            atOrigin = i;
    }
    const int32_t chosen = primary >= 0 ? primary : atOrigin >= 0 ? atOrigin : listed > 0 ? 0 : -1;
    if (chosen >= 0 && monitors[chosen].area.width > 0 && monitors[chosen].area.height > 0)
        return monitors[chosen].area;
    const int screen = DefaultScreen(display);
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

void setIcon()
{
    uint8_t rgba[iconImageBytes];
    iconImageRgba(rgba);
    // Width, height, then each pixel as ARGB in a long, as _NET_WM_ICON has it.
    unsigned long data[2 + iconSize * iconSize];
    data[0] = iconSize;
    data[1] = iconSize;
    for (int i = 0; i < iconSize * iconSize; ++i) {
        const uint8_t* p = rgba + i * 4;
        data[2 + i] = static_cast<unsigned long>(p[3]) << 24 | static_cast<unsigned long>(p[0]) << 16 |
                      static_cast<unsigned long>(p[1]) << 8 | p[2];
    }
    XChangeProperty(host.display, host.window, atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data), 2 + iconSize * iconSize);
}

// The window manager's marks: name, class, the close protocol, no border.
void describeWindow()
{
    XStoreName(host.display, host.window, "Quillane");
    char name[] = "quillane";
    char className[] = "Quillane";
    XClassHint hint{name, className};
    XSetClassHint(host.display, host.window, &hint);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(host.display, host.window, &wmHints);
    host.protocols = atom("WM_PROTOCOLS");
    host.deleteWindow = atom("WM_DELETE_WINDOW");
    XSetWMProtocols(host.display, host.window, &host.deleteWindow, 1);
    // _MOTIF_WM_HINTS: decorations given (flag 2), none of them.
    const unsigned long motif[5] = {2, 0, 0, 0, 0};
    const Atom motifHints = atom("_MOTIF_WM_HINTS");
    XChangeProperty(host.display, host.window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(host.display, host.window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    setIcon();
}

Window makeOwnWindow()
{
    const ScreenRect a = hostMonitor(host.display);
    const int screen = DefaultScreen(host.display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(host.display, screen);
    attributes.border_pixel = 0;
    attributes.event_mask =
        KeyPressMask | PointerMotionMask | FocusChangeMask | ExposureMask | StructureNotifyMask;
    const Window window = XCreateWindow(host.display, RootWindow(host.display, screen), a.left, a.top,
                                        static_cast<unsigned int>(a.width), static_cast<unsigned int>(a.height), 0,
                                        CopyFromParent, InputOutput, CopyFromParent,
                                        CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    host.area = a;
    // Its place and size are the user's choice: a window manager that
    // reads no full-screen mark (evilwm) keeps it over the monitor.
    XSizeHints* size = XAllocSizeHints();
    if (size && window) {
        size->flags = USPosition | USSize | PPosition | PSize;
        size->x = a.left;
        size->y = a.top;
        size->width = a.width;
        size->height = a.height;
        XSetWMNormalHints(host.display, window, size);
    }
    if (size)
        XFree(size);
    return window;
}

// A window made by another program sends this program's connection
// nothing until it asks. It asks for the window's destruction and exposure
// only: the input in that window is its owner's (xscreensaver ends its hack
// with a signal, and its preview pane is under the user's pointer), so no
// key, pointer move or focus change there ends the run.
bool adoptForeignWindow(Window window)
{
    XWindowAttributes attributes;
    watchX11Window(window);
    if (!XGetWindowAttributes(host.display, window, &attributes))
        return false;
    XSelectInput(host.display, window, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    XSync(host.display, False);
    if (watchedX11WindowLost())
        return false;
    x11WindowArea(host.display, window, host.area);
    return true;
}

// Where no window manager fits it, the host window is made to cover one
// monitor exactly (hostMonitor). A window that already covers one stays.
void fitHostToMonitor()
{
    ScreenRect shown;
    MonitorInfo monitors[coverWindowCapacity + 1];
    const int32_t listed = listX11Monitors(host.display, monitors, coverWindowCapacity + 1);
    if (host.foreignWindow || listed <= 0 || !x11WindowArea(host.display, host.window, shown))
        return;
    for (int32_t i = 0; i < listed; ++i) {
        const ScreenRect& a = monitors[i].area;
        if (a.left == shown.left && a.top == shown.top && a.width == shown.width && a.height == shown.height)
            return;
    }
    const ScreenRect a = hostMonitor(host.display);
    XMoveResizeWindow(host.display, host.window, a.left, a.top, static_cast<unsigned int>(a.width),
                      static_cast<unsigned int>(a.height));
    XFlush(host.display);
}

// RandR's news of the monitors: the screen's size, and every change of an
// output or a CRTC (a monitor moved without any change of size included).
void watchMonitors()
{
    int eventBase = 0, errorBase = 0;
    if (host.foreignWindow || !XRRQueryExtension(host.display, &eventBase, &errorBase))
        return;
    host.randrEventBase = eventBase;
    XRRSelectInput(host.display, DefaultRootWindow(host.display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

// The window is lost when the X server said it was destroyed, or when a
// request for its attributes confirms that it is gone. An error that named
// it only asks the question (a request may have been merely refused): found
// alive, it is watched afresh, so that the question is not asked again
// every frame.
bool windowConfirmedGone()
{
    XWindowAttributes attributes;
    if (!host.display || !XGetWindowAttributes(host.display, host.window, &attributes))
        return true;
    watchX11Window(host.window);
    return false;
}

bool windowLost()
{
    if (host.destroyNotified)
        return true;
    return watchedX11WindowLost() && windowConfirmedGone();
}

// A key press, in the program's words. As on Windows, Alt, F10 and keys
// pressed with Alt are system keys, which end no run, except Alt+F4: it
// asks the window to close. A window manager, where there is one, has
// Alt+F4 for itself and closes the window (WM_DELETE_WINDOW): the key
// that may still reach the window then is a system key like the others.
bool keyEvent(XKeyEvent& key, HostEvent& event)
{
    const uint32_t code = virtualKeyCode(XLookupKeysym(&key, 0), key.keycode);
    const bool alt = (key.state & Mod1Mask) != 0 || code == vk::menu;
    if (alt && code == vk::f4 && !host.managed) {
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
// window's old place, and would look like a jump. The position is in the
// window's (the screen's) pixels, whatever mode is shown scaled on it: on
// Windows the mode switch makes the mode's pixels the screen's, so the same
// hand movement ends the run on both.
HostEvent pointerEvent(const XMotionEvent& motion)
{
    Window root, child;
    int rootX, rootY, x = motion.x, y = motion.y;
    unsigned int mask = 0;
    if (!XQueryPointer(host.display, host.window, &root, &child, &rootX, &rootY, &x, &y, &mask)) {
        x = motion.x_root - host.area.left;
        y = motion.y_root - host.area.top;
    }
    // Later moves already queued are this same position.
    XEvent later;
    while (XCheckMaskEvent(host.display, PointerMotionMask, &later)) {
    }
    return {HostEventKind::pointerMoved, 0, x, y};
}

// The keyboard focus of the program's own window is the activation of a
// Windows program: its loss to another window, or to a grab of the
// keyboard, ends the run. Moves of the focus inside the window, or to the
// pointer's window, are no loss; the end of a grab gives it back.
bool focusEvent(const XFocusChangeEvent& focus, HostEvent& event)
{
    if (host.foreignWindow || focus.window != host.window || focus.detail == NotifyInferior ||
        focus.detail == NotifyPointer || focus.detail == NotifyPointerRoot || focus.detail == NotifyDetailNone)
        return false;
    if (focus.type == FocusOut && focus.mode == NotifyUngrab)
        return false;
    if (focus.type == FocusIn && focus.mode == NotifyGrab)
        return false;
    event = {focus.type == FocusIn ? HostEventKind::focusGained : HostEventKind::focusLost};
    return true;
}

// A ConfigureNotify of the host window: moved or resized (a window manager
// fitting it to a monitor, again after the monitors changed), the monitors
// beside it are to be covered anew.
bool configureEvent(const XConfigureEvent& configure, HostEvent& event)
{
    if (configure.window != host.window)
        return false;
    ScreenRect now = host.area;
    if (!x11WindowArea(host.display, host.window, now)) {
        now.width = configure.width;
        now.height = configure.height;
    }
    const ScreenRect& was = host.area;
    const bool changed =
        now.left != was.left || now.top != was.top || now.width != was.width || now.height != was.height;
    host.area = now;
    if (!changed || host.foreignWindow)
        return false;
    event = {HostEventKind::monitorsChanged};
    return true;
}

// What an X event says of the host window or a cover window; false when it
// says nothing the program has words for (key releases, mapping, ...).
bool translate(XEvent& event, HostEvent& reported)
{
    const int base = host.randrEventBase;
    if (base >= 0 && (event.type == base + RRScreenChangeNotify || event.type == base + RRNotify)) {
        XRRUpdateConfiguration(&event);
        // Told to every top-level window, as Windows tells it.
        fitHostToMonitor();
        reported = {HostEventKind::monitorsChanged};
        return true;
    }
    switch (event.type) {
    case KeyPress:
        return !host.foreignWindow && keyEvent(event.xkey, reported);
    case MotionNotify:
        if (host.foreignWindow)
            return false;
        reported = pointerEvent(event.xmotion);
        return true;
    case FocusIn:
    case FocusOut:
        return focusEvent(event.xfocus, reported);
    case Expose:
        if (event.xexpose.window != host.window) {
            coverWindowExposed(event.xexpose.window);
            return false;
        }
        host.exposed = true;
        reported = {HostEventKind::exposed};
        return true;
    case ConfigureNotify:
        return configureEvent(event.xconfigure, reported);
    case ClientMessage:
        if (event.xclient.window != host.window || event.xclient.message_type != host.protocols ||
            static_cast<Atom>(event.xclient.data.l[0]) != host.deleteWindow)
            return false;
        reported = {HostEventKind::closeRequested};
        return true;
    case DestroyNotify:
        if (event.xdestroywindow.window == host.window) {
            host.destroyNotified = true;
            host.lossReported = true;
            reported = {HostEventKind::windowGone};
            return true;
        }
        // A cover's loss, like the host window's own, ends the run.
        if (coverWindowDestroyed(event.xdestroywindow.window)) {
            reported = {HostEventKind::windowGone};
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

Display* x11Connection()
{
    if (!host.connectionTried) {
        host.connectionTried = true;
        host.connection = XOpenDisplay(nullptr);
        installX11ErrorHandler();
    }
    return host.connection;
}

Display* hostX11Display() { return host.display; }

unsigned long hostX11WindowId() { return host.window; }

bool hostWindowIsForeign() { return host.foreignWindow; }

bool hostWindowLost()
{
    if (!host.display)
        return true;
    XSync(host.display, False);
    return host.destroyNotified || windowConfirmedGone();
}

bool markHostWindowFullScreen()
{
    if (!host.display || !host.window || host.foreignWindow)
        return false;
    const Atom fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
    XChangeProperty(host.display, host.window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    return true;
}

void showHostWindow()
{
    if (!host.display || host.foreignWindow)
        return;
    XMapRaised(host.display, host.window);
    host.managed = windowManagerPresent();
    if (host.managed) {
        // Asked of the window manager, as an application asks.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = host.window;
        event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(host.display, DefaultRootWindow(host.display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(host.display);
        return;
    }
    // Without a window manager the window is viewable once mapped.
    XSync(host.display, False);
    XSetInputFocus(host.display, host.window, RevertToPointerRoot, CurrentTime);
    XFlush(host.display);
}

void hideHostWindow()
{
    if (!host.display || host.foreignWindow || host.destroyNotified)
        return;
    XUnmapWindow(host.display, host.window);
    XSync(host.display, False);
}

void hostWindowSize(int& width, int& height)
{
    width = host.area.width;
    height = host.area.height;
}

bool takeHostWindowExposure()
{
    const bool exposed = host.exposed;
    host.exposed = false;
    return exposed;
}

void showHostCursor()
{
    if (host.display && host.window) {
        XUndefineCursor(host.display, host.window);
        XFlush(host.display);
    }
}

void waitForGivenWindowEnd()
{
    if (!host.display)
        return;
    const int screen = DefaultScreen(host.display);
    const GC gc = XCreateGC(host.display, host.window, 0, nullptr);
    XSetForeground(host.display, gc, BlackPixel(host.display, screen));
    bool blacken = true;
    while (!hostWindowLost()) {
        XWindowAttributes attributes;
        if (blacken && XGetWindowAttributes(host.display, host.window, &attributes)) {
            XFillRectangle(host.display, host.window, gc, 0, 0, static_cast<unsigned int>(attributes.width),
                           static_cast<unsigned int>(attributes.height));
            XFlush(host.display);
        }
        blacken = false;
        // Woken by the window's exposure, resizing or destruction, else twice a second.
        if (!XPending(host.display)) {
            pollfd connection{ConnectionNumber(host.display), POLLIN, 0};
            poll(&connection, 1, 500);
        }
        while (XPending(host.display)) {
            XEvent event;
            XNextEvent(host.display, &event);
            if (event.type == Expose || event.type == ConfigureNotify)
                blacken = true;
            if (event.type == DestroyNotify && event.xdestroywindow.window == host.window)
                host.destroyNotified = true;
        }
    }
    XFreeGC(host.display, gc);
}

void registerHostClass(void*)
{
    // Nothing to register on this platform.
}

HostWindow createHostWindow(void*, int32_t)
{
    Display* display = x11Connection();
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "quillane: cannot open the X display %s%s%s\n", name ? "\"" : "(DISPLAY is not set)",
                     name ? name : "", name ? "\"" : "");
        return nullptr;
    }
    host.display = display;
    if (const Window foreign = givenWindow()) {
        if (!adoptForeignWindow(foreign)) {
            std::fprintf(stderr, "quillane: cannot use the given window 0x%lx: it does not exist\n", foreign);
            host.display = nullptr;
            return nullptr;
        }
        host.window = foreign;
        host.foreignWindow = true;
        host.seedOffset = windowSeedOffset(foreign);
    } else {
        host.window = makeOwnWindow();
        if (!host.window) {
            std::fprintf(stderr, "quillane: cannot make a window\n");
            host.display = nullptr;
            return nullptr;
        }
        describeWindow();
    }
    watchX11Window(host.window);
    watchMonitors();
    XFlush(display);
    return reinterpret_cast<HostWindow>(static_cast<uintptr_t>(host.window));
}

uint32_t hostWindowSeedOffset() { return host.seedOffset; }

void postQuitMessage()
{
    // Not needed on this platform: nothing retrieves messages after the mode has ended.
}

void pumpHostEvents()
{
    if (!host.display)
        return;
    if (!host.lossReported && windowLost()) {
        host.lossReported = true;
        hostWindowEvent({HostEventKind::windowGone});
        return;
    }
    // Events the program has no words for are passed over: one event the
    // program hears of at most.
    while (XPending(host.display)) {
        XEvent event;
        XNextEvent(host.display, &event);
        if (takePictureImageCompletion(host.display, event))
            continue;
        HostEvent reported;
        if (translate(event, reported)) {
            hostWindowEvent(reported);
            return;
        }
    }
}

bool waitForHostEvents(int64_t deadline)
{
    if (!host.display) {
        sleepUntil(deadline);
        return false;
    }
    XFlush(host.display);
    const int connection = ConnectionNumber(host.display);
    for (;;) {
        // Events already read, or waiting on the connection.
        if (XEventsQueued(host.display, QueuedAfterReading) > 0)
            return true;
        const int64_t left = deadline - steadyNanoseconds();
        if (left <= 0)
            return false;
        const timespec timeout{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        pollfd readable{connection, POLLIN, 0};
        const int ready = ppoll(&readable, 1, &timeout, nullptr);
        if (ready < 0 && errno != EINTR) {
            sleepUntil(deadline);
            return false;
        }
        // A connection that broke: the pump hears of it.
        if (ready > 0 && (readable.revents & (POLLHUP | POLLERR)))
            return true;
    }
}

void hideCursor()
{
    if (!host.display || !host.window)
        return;
    if (!host.blankCursor)
        host.blankCursor = makeBlankCursor(host.display, host.window);
    if (host.blankCursor)
        XDefineCursor(host.display, host.window, host.blankCursor);
}
