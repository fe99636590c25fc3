// The full-screen display the run draws on, provided by each platform: the
// display mode taken exclusively, a black opening frame, and each picture
// copied onto the back page at its place and flipped. Pacing is the run's.
#pragma once
#include <cstdint>

#include "core/frame_image.h"
#include "core/settings.h"
#include "platform/messages.h"

using PictureBitmap = void*;

// True when the display is open in mode. On failure it has shown the
// failure message (app/display_failure.h), with the mouse cursor that the
// run hid shown again over it, and left nothing open.
bool openDisplay(WindowHandle hostWindow, const DisplayMode& mode);
// One all-black frame over the whole screen, shown.
void clearScreen();
// The bitmap that carries the pictures to the screen, made from the zeroed image.
PictureBitmap createPictureBitmap(const FrameImage& image);
// The image shown with its top-left corner at (x, y) of the screen.
void presentPicture(const FrameImage& image, PictureBitmap bitmap, int32_t x, int32_t y);
void deletePictureBitmap(PictureBitmap bitmap);
// Releases what openDisplay made; harmless when nothing is open.
void closeDisplay();
