// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the monitors and window places of x11_monitors.h.
//
// Limits: see x11_monitors.h.
//
// Libraries: Xlib, Xrandr.
#include "platform/linux/x11_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// Asks the X server afresh on each call and keeps nothing between calls. Monitors and window areas
// both come out in root coordinates, so holdsCentreOf can match one against the other, as
// listMonitors does to find the host window's monitor.
int32_t listX11Monitors(Display* display, MonitorInfo* monitors, int32_t capacity)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // XRRGetMonitors needs RandR 1.5: version 1.4 gives 0 here, 1.5 and 2.0 go on.
    if (!display || !XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        (major < 1 || (major == 1 && minor < 5)))
        return 0;
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!listed)
        return 0;
    int32_t n = 0;
    for (int i = 0; i < count && n < capacity; ++i)
        monitors[n++] = MonitorInfo{ScreenRect{listed[i].x, listed[i].y, listed[i].width, listed[i].height},
                                    listed[i].primary != 0};
    XRRFreeMonitors(listed);
    return n;
}

bool x11WindowArea(Display* display, unsigned long window, ScreenRect& area)
{
    Window root = 0, child = 0;
    int x = 0, y = 0, rootX = 0, rootY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry's x and y are relative to the parent, which may be a window manager's frame, so
    // the window's own origin is translated to the root instead.
    if (!display || !window || !XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &rootX, &rootY, &child))
        return false;
    area = ScreenRect{rootX, rootY, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return true;
}

bool holdsCentreOf(const ScreenRect& area, const ScreenRect& other)
{
    // Widened to 64 bits so that the sums cannot overflow; left 1920 and width 1280 give 2560.
    const int64_t x = int64_t{other.left} + other.width / 2;
    const int64_t y = int64_t{other.top} + other.height / 2;
    // Right and bottom edges are excluded, so a centre on the border of two adjoining monitors
    // belongs to one only.
    return x >= area.left && x < int64_t{area.left} + area.width && y >= area.top && y < int64_t{area.top} + area.height;
}
