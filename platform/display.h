// The full-screen display the run draws on, provided by each platform: the
// display mode taken exclusively, a black opening frame, and each picture
// copied onto the back page at its place and flipped. Pacing is the run's.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/frame_image.h"
#include "core/settings.h"
#include "platform/handles.h"

using PictureBitmap = void*;

// The failure text every display shows for a result code:
// "Direct Draw Init Failed (%08lx)\n".
constexpr int displayFailureTextSize = 40;
inline void displayFailureText(uint32_t code, char (&text)[displayFailureTextSize])
{
    std::snprintf(text, sizeof text, "Direct Draw Init Failed (%08lx)\n", static_cast<unsigned long>(code));
}

// Tells the user that the display cannot open, with code: shows the mouse
// cursor that the run hid, and the failure text for code in a modal box
// titled "ERROR" over hostWindow, and returns when the user has closed it.
// reason (English, one line) goes only where the platform has a log, beside
// the text (on Linux, standard error).
void reportDisplayFailure(HostWindow hostWindow, uint32_t code, const char* reason);

// True when the display is open in mode, which the caller has checked (both
// sides positive, 32 or 16 bits). On failure it has reported it
// (reportDisplayFailure) and left nothing open.
bool openDisplay(HostWindow hostWindow, const DisplayMode& mode);
// One all-black frame over the whole screen, shown.
void clearScreen();
// The bitmap that carries the pictures to the screen, made from the zeroed image.
PictureBitmap createPictureBitmap(const FrameImage& image);
// The image shown with its top-left corner at (x, y) of the screen.
void presentPicture(const FrameImage& image, PictureBitmap bitmap, int32_t x, int32_t y);
void deletePictureBitmap(PictureBitmap bitmap);
// Releases what openDisplay made; harmless when nothing is open.
void closeDisplay();
