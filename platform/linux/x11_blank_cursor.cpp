// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the blank cursor, asked of the server by Xlib's own protocol
// requests. XCreatePixmapCursor first offers every cursor to libXcursor,
// which it loads for the purpose (with libXfixes), which reads the cursor
// theme's files and reads the bitmap back from the server: a cursor of no
// visible pixel has no theme, and a saver's start does not wait for that.
//
// Libraries: Xlib.
#include "platform/linux/x11_blank_cursor.h"

#include <X11/Xlibint.h>
#include <X11/Xproto.h>

Cursor makeBlankCursor(Display* display, Window window)
{
    Display* const dpy = display; // the name Xlib's request macros use
    // The one-pixel bitmap, by its own request too: XCreatePixmap tells
    // libXcursor of every bitmap.
    LockDisplay(dpy);
    xCreatePixmapReq* made;
    GetReq(CreatePixmap, made);
    const Pixmap pixmap = XAllocID(dpy);
    made->pid = static_cast<CARD32>(pixmap);
    made->drawable = static_cast<CARD32>(window);
    made->depth = 1;
    made->width = made->height = 1;
    UnlockDisplay(dpy);
    SyncHandle();
    // A new pixmap's bits are undefined: cleared, no pixel of the mask shows.
    const GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    if (!gc) {
        XFreePixmap(dpy, pixmap);
        return 0;
    }
    XSetForeground(dpy, gc, 0);
    XFillRectangle(dpy, pixmap, gc, 0, 0, 1, 1);
    XFreeGC(dpy, gc);
    LockDisplay(dpy);
    xCreateCursorReq* request;
    GetReq(CreateCursor, request);
    const Cursor cursor = XAllocID(dpy);
    request->cid = static_cast<CARD32>(cursor);
    request->source = static_cast<CARD32>(pixmap);
    request->mask = static_cast<CARD32>(pixmap);
    request->foreRed = request->foreGreen = request->foreBlue = 0;
    request->backRed = request->backGreen = request->backBlue = 0;
    request->x = request->y = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    XFreePixmap(dpy, pixmap);
    return cursor;
}
