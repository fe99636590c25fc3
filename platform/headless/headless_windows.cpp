// Platform: headless (any system: the renderer, the tests, the benchmarks
// and the fuzz targets).
//
// Provides: the ordinary windowing system: the monitors the test sets (listed
// only while the display is open), one parent window for the preview that
// goes after a set number of pictures, and picture windows that keep the
// place and size of their last picture (the pictureShown hook sees each
// picture itself).
//
// Limits: nothing reaches a screen.
//
// Libraries: the C++ standard library only.
#include "platform/headless/headless.h"
#include "platform/picture_window.h"

namespace {

PictureWindow makeWindow(bool preview, const ScreenRect& area)
{
    if (headlessRun.windowsMade >= coverWindowCapacity)
        return nullptr;
    HeadlessPictureWindow& window = headlessRun.windows[headlessRun.windowsMade++];
    window = HeadlessPictureWindow{};
    window.made = window.live = true;
    window.preview = preview;
    window.area = area;
    return &window;
}

HeadlessPictureWindow* windowOf(PictureWindow handle)
{
    const int32_t index = headlessWindowIndex(handle);
    return index < 0 ? nullptr : &headlessRun.windows[index];
}

} // namespace

int32_t headlessWindowIndex(PictureWindow window)
{
    for (int32_t i = 0; i < headlessRun.windowsMade; ++i)
        if (window == &headlessRun.windows[i])
            return i;
    return -1;
}

int32_t headlessWindowsLive()
{
    int32_t live = 0;
    for (int32_t i = 0; i < headlessRun.windowsMade; ++i)
        live += headlessRun.windows[i].live ? 1 : 0;
    return live;
}

GivenWindow existingWindow(uintptr_t handle)
{
    const GivenWindow parent = headlessRun.parentWindow;
    return parent && reinterpret_cast<uintptr_t>(parent) == handle ? parent : nullptr;
}

PictureWindow createPreviewWindow(GivenWindow parent, int32_t& width, int32_t& height)
{
    if (!parent || parent != headlessRun.parentWindow)
        return nullptr;
    width = headlessRun.parentWidth;
    height = headlessRun.parentHeight;
    return makeWindow(true, ScreenRect{0, 0, width, height});
}

bool previewWindowOpen(PictureWindow preview)
{
    HeadlessPictureWindow* window = windowOf(preview);
    if (!window)
        return false;
    if (window->live && window->pictures >= headlessRun.previewFrames) {
        // The parent goes, and its child with it.
        headlessRun.parentWindow = nullptr;
        window->live = false;
    }
    return window->live;
}

int32_t listMonitors(MonitorInfo* monitors, int32_t capacity)
{
    ++headlessRun.monitorListings;
    if (headlessRun.displaysOpen == 0)
        return 0;
    int32_t count = 0;
    for (; count < headlessRun.monitorCount && count < capacity; ++count)
        monitors[count] = headlessRun.monitors[count];
    return count;
}

PictureWindow createCoverWindow(const ScreenRect& area)
{
    const int32_t request = headlessRun.coverRequests++;
    if (request < 32 && (headlessRun.coverFailures >> request & 1u) != 0)
        return nullptr;
    return makeWindow(false, area);
}

void showPicture(PictureWindow handle, const FrameImage& image, int32_t x, int32_t y)
{
    HeadlessPictureWindow* window = windowOf(handle);
    if (!window || !window->live)
        return;
    ++window->pictures;
    window->lastX = x;
    window->lastY = y;
    window->lastWidth = image.width;
    window->lastHeight = image.height;
    window->lastBitsPerPixel = image.bitsPerPixel;
    if (headlessRun.pictureShown)
        headlessRun.pictureShown(static_cast<int32_t>(window - headlessRun.windows), image, x, y, headlessRun.context);
}

void destroyPictureWindow(PictureWindow handle)
{
    if (HeadlessPictureWindow* window = windowOf(handle))
        window->live = false;
}
