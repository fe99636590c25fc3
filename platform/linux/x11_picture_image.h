// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: an image on the client side in a window's pixel format, that
// the program draws pictures into as 32-bit 0x00RRGGBB pixels (the page)
// and sends to the window a rectangle at a time. Where the X server is on
// this machine and offers MIT-SHM, the image lies in memory shared with
// it (XShmPutImage, no copy through the connection); elsewhere (a remote
// display, a server without the extension) each rectangle goes through
// the connection (XPutImage). Where the window's pixels are 32-bit XRGB
// the page is the image itself; on a screen of another depth (16 bits,
// 15, 24 packed, 8 true-colour) each rectangle sent is converted from a
// page of the program's own first.
//
// Limits: true-colour and direct-colour visuals only; pixels of 8, 16, 24
// or 32 bits in the machine's byte order.
//
// Libraries: Xlib, MIT-SHM (libXext), the C library's System V shared memory.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <cstdint>

#include "platform/linux/nearest_scale.h"

struct X11PictureImage {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool shared = false;      // the image lies in shared memory
    unsigned long window = 0; // the window the shared image was last sent to
    bool awaited = false;     // the X server has yet to say it has read that
    uint32_t* page = nullptr; // width x height 32-bit XRGB pixels, pitch bytes a row
    int32_t pitch = 0;
    bool ownPage = false;     // the page is not the image: rectangles are converted
    int32_t width = 0;
    int32_t height = 0;
    unsigned long redMask = 0, greenMask = 0, blueMask = 0;
};

// The pixel format of windows of this visual and depth can be drawn in.
bool pictureFormatSupported(Display* display, const Visual* visual, int depth);
// A black image of width x height for windows of visual and depth. False
// when it cannot be made; the image is then empty.
bool makePictureImage(Display* display, Visual* visual, int depth, int32_t width, int32_t height,
                      X11PictureImage& image);
void freePictureImage(Display* display, X11PictureImage& image);
// Sends the page's rectangles to window, with the page's corner at
// (left, top) of the window, and flushes the connection. From shared
// memory the X server reads them later: the page must not be drawn into
// again before waitForPictureImage.
void sendPictureRects(Display* display, unsigned long window, GC gc, X11PictureImage& image, const PageRect* rects,
                      int count, int32_t left, int32_t top);
// Returns once the X server has read what was last sent from the shared
// image (at once when it has already said so, as it has by the next frame;
// else after a round trip).
void waitForPictureImage(Display* display, X11PictureImage& image);
// Takes note of an event that says the X server has read a shared image
// (for the wait above, when the connection's events are taken before it
// asks); false for any other event.
bool takePictureImageCompletion(Display* display, const XEvent& event);
