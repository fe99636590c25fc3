// Linux has no preview inside another program's window (xscreensaver hands
// the hack its window instead), and its run draws through its own display
// alone: no picture windows here, and no monitors to cover.
#include "platform/picture_window.h"

bool windowExists(WindowHandle) { return false; }

PictureWindow createPreviewWindow(WindowHandle, int32_t&, int32_t&) { return nullptr; }

bool previewWindowOpen(PictureWindow) { return false; }

int32_t listMonitors(MonitorInfo*, int32_t) { return 0; }

PictureWindow createCoverWindow(const ScreenRect&) { return nullptr; }

void showPicture(PictureWindow, const FrameImage&, int32_t, int32_t) {}

void destroyPictureWindow(PictureWindow) {}
