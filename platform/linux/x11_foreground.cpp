// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the foreground memo on X11: the active window of the window manager
// (_NET_ACTIVE_WINDOW on the root window), or the input focus where no window
// manager says which window is active. Docks (taskbars, panels) are the
// windows of type _NET_WM_WINDOW_TYPE_DOCK; the taskbar is the dock that has
// the foreground.
//
// Limits: a window manager without _NET_ACTIVE_WINDOW is asked nothing: the
// input focus stands for the foreground. A dock that does not have the
// foreground is not named as the taskbar (start-up only compares the
// taskbar with the foreground window).
//
// Libraries: Xlib, on the process's one connection (x11_host_window.h).
#include "platform/startup_services.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdint>

#include "platform/linux/x11_host_window.h"

namespace {

ForegroundWindow handleOf(Window window)
{
    return reinterpret_cast<ForegroundWindow>(static_cast<uintptr_t>(window));
}
Window windowOf(ForegroundWindow handle) { return static_cast<Window>(reinterpret_cast<uintptr_t>(handle)); }

// The values of a 32-bit property of format 32 (XA_WINDOW or XA_ATOM), up to capacity.
int readListProperty(Display* display, Window window, const char* name, Atom type, unsigned long* values,
                     int capacity)
{
    Atom actualType;
    int actualFormat;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, capacity, False, type, &actualType, &actualFormat,
                           &count, &remaining, &data) != Success)
        return -1;
    int n = -1;
    if (data && actualType == type && actualFormat == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        n = static_cast<int>(count);
        for (int i = 0; i < n; ++i)
            values[i] = items[i];
    }
    if (data)
        XFree(data);
    return n;
}

// The active window, 0 when none; managed tells whether a window manager
// keeps _NET_ACTIVE_WINDOW at all.
Window activeWindow(Display* display, bool& managed)
{
    unsigned long active = 0;
    managed = readListProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW, &active, 1) == 1;
    if (managed)
        return active;
    Window focus = None;
    int revert;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display))
        return 0;
    return focus;
}

bool isDock(Display* display, Window window)
{
    unsigned long types[16];
    const int n = readListProperty(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM, types, 16);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    for (int i = 0; i < n; ++i)
        if (types[i] == dock)
            return true;
    return false;
}

} // namespace

ForegroundWindow foregroundWindow()
{
    Display* display = x11Connection();
    if (!display)
        return nullptr;
    bool managed;
    return handleOf(activeWindow(display, managed));
}

// The dock that has the foreground, so that start-up's comparison forgets
// it; null when the foreground is no dock, since start-up compares the
// taskbar with nothing else.
ForegroundWindow taskbarWindow()
{
    Display* display = x11Connection();
    if (!display)
        return nullptr;
    bool managed;
    const Window active = activeWindow(display, managed);
    return active && isDock(display, active) ? handleOf(active) : nullptr;
}

void setForegroundWindow(ForegroundWindow handle)
{
    if (!handle)
        return;
    Display* display = x11Connection();
    if (!display)
        return;
    const Window window = windowOf(handle);
    bool managed;
    activeWindow(display, managed);
    if (managed) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager-like tool, which window managers honour
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    }
    XSync(display, False);
}
