// The full-screen display the run draws on, provided by each platform:
// the mode of displayMode taken exclusively, a black opening frame, and each
// picture copied centred onto the back page and flipped.
#pragma once
#include <cstdint>

#include "core/frame_image.h"
#include "platform/messages.h"

using PictureBitmap = void*;

// 1 when the display is open. On failure it has shown the failure message
// and left nothing open.
bool openDisplay(WindowHandle hostWindow);
// One all-black frame over the whole screen, shown.
void clearScreen();
// The bitmap that carries the pictures to the screen, made from the zeroed image.
PictureBitmap createPictureBitmap(const FrameImage& image);
// The image shown with its top-left corner at (x, y) of the screen.
void presentPicture(const FrameImage& image, PictureBitmap bitmap, int32_t x, int32_t y);
void deletePictureBitmap(PictureBitmap bitmap);
// Releases what openDisplay made; harmless when nothing is open.
void closeDisplay();

// The failure text for a platform result code: "Direct Draw Init Failed (%08lx)\n".
constexpr int displayFailureTextSize = 40;
void displayFailureText(uint32_t code, char (&text)[displayFailureTextSize]);
