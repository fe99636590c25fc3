// Windows that show pictures through the ordinary windowing system rather
// than the full-screen display: the live preview inside another program's
// window, and the windows that cover the monitors other than the one the
// display takes. Each platform provides these in its own file; one without
// such windows has no preview and reports no monitors.
#pragma once
#include <cstdint>

#include "core/frame_image.h"
#include "platform/handles.h"

using PictureWindow = void*;

// The most cover windows a run asks for (one per monitor beside the primary).
constexpr int32_t coverWindowCapacity = 16;

// A rectangle of the desktop, in pixels; left and top may be negative.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct MonitorInfo {
    ScreenRect area;
    bool primary = false;
};

// The existing window that handle (a number from the command line) names,
// or null when it names none.
GivenWindow existingWindow(uintptr_t handle);

// The preview: a black child window that fills parent's client area, whose
// size it gives. Null when it cannot be made.
PictureWindow createPreviewWindow(GivenWindow parent, int32_t& width, int32_t& height);
// Delivers the messages waiting for the preview; false once its window is
// gone (destroyed with its parent, or closed).
bool previewWindowOpen(PictureWindow preview);

// Up to capacity monitors of the desktop as it is now; returns how many.
int32_t listMonitors(MonitorInfo* monitors, int32_t capacity);
// A black window over area, above every other window, that never takes the
// keyboard focus and hides the pointer; its key and pointer input goes to
// hostWindowEvent, with pointer positions in the host window's
// coordinates, as if the host window lay under it. Null when it cannot be
// made.
PictureWindow createCoverWindow(const ScreenRect& area);

// Shows a 32-bit image with its top-left corner at (x, y) of the window.
void showPicture(PictureWindow window, const FrameImage& image, int32_t x, int32_t y);
void destroyPictureWindow(PictureWindow window);
