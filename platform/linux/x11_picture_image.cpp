// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the client-side picture image (x11_picture_image.h): shared
// with the X server where it can be, converted per rectangle where the
// window's pixels are not 32-bit XRGB.
//
// Limits: see the header.
//
// Libraries: Xlib, MIT-SHM (libXext), System V shared memory.
#include "platform/linux/x11_picture_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <cstdlib>
#include <cstring>

namespace {

bool attachFailed = false;
int recordAttachFailure(Display*, XErrorEvent*)
{
    attachFailed = true;
    return 0;
}

// Shared memory reaches only a server on this machine: a display named
// ":N" or "unix:N", as the X libraries connect to it locally.
bool localServer(Display* display)
{
    const char* name = DisplayString(display);
    return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

XImage* sharedImage(Display* display, Visual* visual, int depth, int32_t width, int32_t height,
                    XShmSegmentInfo& segment)
{
    if (!localServer(display) || !XShmQueryExtension(display))
        return nullptr;
    XImage* image = XShmCreateImage(display, visual, static_cast<unsigned int>(depth), ZPixmap, nullptr, &segment,
                                    static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    if (!image)
        return nullptr;
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    bool attached = segment.shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
        // The server answers a refused attach with an error, later: asked
        // at once, under a handler of its own.
        attachFailed = false;
        XSync(display, False);
        auto* previous = XSetErrorHandler(recordAttachFailure);
        XShmAttach(display, &segment);
        XSync(display, False);
        XSetErrorHandler(previous);
        attached = !attachFailed;
    }
    // Removed now, it goes once both sides have let go of it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (segment.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        segment = {};
        return nullptr;
    }
    return image;
}

XImage* plainImage(Display* display, Visual* visual, int depth, int32_t width, int32_t height)
{
    XImage* image = XCreateImage(display, visual, static_cast<unsigned int>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned int>(width), static_cast<unsigned int>(height), 32, 0);
    if (!image)
        return nullptr;
    image->data = static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), image->height));
    if (!image->data) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

bool isXrgb32(const XImage* image)
{
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
           image->blue_mask == 0xFF && image->byte_order == LSBFirst;
}

int lowestBit(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int bitCount(unsigned long mask)
{
    int bits = 0;
    for (; mask; mask >>= 1)
        bits += static_cast<int>(mask & 1);
    return bits;
}

struct ChannelShifts {
    int redDown, redUp, greenDown, greenUp, blueDown, blueUp;
};

ChannelShifts shiftsOf(const X11PictureImage& image)
{
    const auto down = [](unsigned long mask) { const int b = bitCount(mask); return b >= 8 ? 0 : 8 - b; };
    const auto up = [](unsigned long mask) { const int b = bitCount(mask); return lowestBit(mask) + (b > 8 ? b - 8 : 0); };
    return {down(image.redMask),   up(image.redMask),  down(image.greenMask),
            up(image.greenMask),   down(image.blueMask), up(image.blueMask)};
}

// The page's rectangle r converted into the image.
void convertRect(X11PictureImage& image, const PageRect& r)
{
    XImage* x = image.image;
    const ChannelShifts s = shiftsOf(image);
    const int bytes = x->bits_per_pixel / 8;
    for (int32_t row = r.y; row < r.y + r.height; ++row) {
        const uint32_t* in = image.page + static_cast<size_t>(row) * (image.pitch / 4) + r.x;
        auto* out = reinterpret_cast<uint8_t*>(x->data) + static_cast<size_t>(row) * x->bytes_per_line +
                    static_cast<size_t>(r.x) * bytes;
        for (int32_t col = 0; col < r.width; ++col) {
            const uint32_t p = in[col];
            const uint32_t pixel =
                ((((p >> 16) & 0xFFu) >> s.redDown) << s.redUp) | ((((p >> 8) & 0xFFu) >> s.greenDown) << s.greenUp) |
                (((p & 0xFFu) >> s.blueDown) << s.blueUp);
            std::memcpy(out + static_cast<size_t>(col) * bytes, &pixel, static_cast<size_t>(bytes));
        }
    }
}

} // namespace

bool pictureFormatSupported(Display* display, const Visual* visual, int depth)
{
    if (!display || !visual || (visual->c_class != TrueColor && visual->c_class != DirectColor))
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; formats && i < count; ++i)
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    const bool ownOrder = ImageByteOrder(display) == LSBFirst || bits == 8;
    return ownOrder && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

bool makePictureImage(Display* display, Visual* visual, int depth, int32_t width, int32_t height,
                      X11PictureImage& image)
{
    image = X11PictureImage{};
    if (!display || width <= 0 || height <= 0 || !pictureFormatSupported(display, visual, depth))
        return false;
    XImage* x = sharedImage(display, visual, depth, width, height, image.segment);
    image.shared = x != nullptr;
    if (!x)
        x = plainImage(display, visual, depth, width, height);
    if (!x)
        return false;
    image.image = x;
    image.width = width;
    image.height = height;
    image.redMask = visual->red_mask;
    image.greenMask = visual->green_mask;
    image.blueMask = visual->blue_mask;
    // New shared memory, like calloc's, is zero, and costs no memory until drawn on.
    if (isXrgb32(x)) {
        image.page = reinterpret_cast<uint32_t*>(x->data);
        image.pitch = x->bytes_per_line;
        return true;
    }
    image.ownPage = true;
    image.pitch = width * 4;
    image.page = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width) * height, 4));
    if (!image.page) {
        freePictureImage(display, image);
        return false;
    }
    return true;
}

namespace {

// The windows whose shared image the X server has said it has read, as the
// event loop took those events: the images and cover windows there are.
struct Completions {
    static constexpr int capacity = 16;
    unsigned long window[capacity] = {};
    int count = 0;
};
Completions completions;

// Forgets a completion of window's; true when there was one.
bool forgetCompletion(unsigned long window)
{
    for (int i = 0; i < completions.count; ++i)
        if (completions.window[i] == window) {
            completions.window[i] = completions.window[--completions.count];
            return true;
        }
    return false;
}

} // namespace

void freePictureImage(Display* display, X11PictureImage& image)
{
    forgetCompletion(image.window);
    if (image.ownPage)
        std::free(image.page);
    if (image.image) {
        if (image.shared) {
            XShmDetach(display, &image.segment);
            XSync(display, False);
            shmdt(image.segment.shmaddr);
            image.image->data = nullptr;
        }
        XDestroyImage(image.image);
    }
    image = X11PictureImage{};
}

void sendPictureRects(Display* display, unsigned long window, GC gc, X11PictureImage& image, const PageRect* rects,
                      int count, int32_t left, int32_t top)
{
    if (!image.image)
        return;
    int last = -1;
    for (int i = 0; i < count; ++i)
        if (rects[i].width > 0 && rects[i].height > 0)
            last = i;
    // What the server said before is of images sent before.
    forgetCompletion(window);
    for (int i = 0; i <= last; ++i) {
        const PageRect& r = rects[i];
        if (r.width <= 0 || r.height <= 0)
            continue;
        if (image.ownPage)
            convertRect(image, r);
        const auto w = static_cast<unsigned int>(r.width), h = static_cast<unsigned int>(r.height);
        if (image.shared)
            // The last one asks the X server to say when it has read them all.
            XShmPutImage(display, window, gc, image.image, r.x, r.y, left + r.x, top + r.y, w, h, i == last);
        else
            XPutImage(display, window, gc, image.image, r.x, r.y, left + r.x, top + r.y, w, h);
    }
    if (last >= 0 && image.shared) {
        image.window = window;
        image.awaited = true;
    }
    XFlush(display);
}

namespace {

struct Awaited {
    int type;
    unsigned long window;
};

Bool isCompletionOf(Display*, XEvent* event, XPointer awaited)
{
    const auto* a = reinterpret_cast<const Awaited*>(awaited);
    return event->type == a->type && reinterpret_cast<XShmCompletionEvent*>(event)->drawable == a->window;
}

} // namespace

void waitForPictureImage(Display* display, X11PictureImage& image)
{
    if (!image.awaited)
        return;
    image.awaited = false;
    if (forgetCompletion(image.window))
        return;
    Awaited awaited{XShmGetEventBase(display) + ShmCompletion, image.window};
    XEvent event;
    if (XCheckIfEvent(display, &event, isCompletionOf, reinterpret_cast<XPointer>(&awaited)))
        return;
    // Not there yet: once everything sent has been answered, the server has
    // read the image, or it has refused the request (a window gone) and
    // will say no more of it.
    XSync(display, False);
    XCheckIfEvent(display, &event, isCompletionOf, reinterpret_cast<XPointer>(&awaited));
}

bool takePictureImageCompletion(Display* display, const XEvent& event)
{
    if (event.type != XShmGetEventBase(display) + ShmCompletion)
        return false;
    const unsigned long window = reinterpret_cast<const XShmCompletionEvent&>(event).drawable;
    forgetCompletion(window);
    if (completions.count < Completions::capacity)
        completions.window[completions.count++] = window;
    return true;
}
