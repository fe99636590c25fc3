// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the picture windows' contract, empty: there is no preview inside
// another program's window (xscreensaver hands the hack its window instead),
// and the run draws through its own display alone, so no monitor is listed
// for covering.
//
// Limits: no preview, no cover windows.
//
// Libraries: none.
#include "platform/picture_window.h"

bool windowExists(WindowHandle) { return false; }

PictureWindow createPreviewWindow(WindowHandle, int32_t&, int32_t&) { return nullptr; }

bool previewWindowOpen(PictureWindow) { return false; }

int32_t listMonitors(MonitorInfo*, int32_t) { return 0; }

PictureWindow createCoverWindow(const ScreenRect&) { return nullptr; }

void showPicture(PictureWindow, const FrameImage&, int32_t, int32_t) {}

void destroyPictureWindow(PictureWindow) {}
