// Platform: headless (any system: the renderer, the tests, the benchmarks
// and the fuzz targets).
//
// Provides: the display, presenting into memory: every picture goes to the
// run's present hook (unless presents are set to fail), then counts as
// presented.
//
// Limits: nothing reaches a screen; any mode of positive size at 32 or 16
// bits opens, and every other is refused.
//
// Libraries: the C++ standard library only.
#include "platform/display.h"

#include <cstdio>

#include "app/display_failure.h"
#include "platform/headless/headless.h"

bool openDisplay(WindowHandle, const DisplayMode& mode)
{
    if (const uint32_t code = displayModeFailure(mode)) {
        char text[displayFailureTextSize];
        displayFailureText(code, text);
        std::snprintf(headlessRun.failure, sizeof headlessRun.failure, "%s", text);
        return false;
    }
    if (headlessRun.duringOpenDisplay)
        headlessRun.duringOpenDisplay(headlessRun.context);
    ++headlessRun.displaysOpen;
    return true;
}

void clearScreen() {}

PictureBitmap createPictureBitmap(const FrameImage& image)
{
    ++headlessRun.bitmapsLive;
    return const_cast<FrameImage*>(&image);
}

void presentPicture(const FrameImage& image, PictureBitmap, int32_t x, int32_t y)
{
    if (headlessRun.present && !headlessRun.presentsFail)
        headlessRun.present(image, x, y, headlessRun.context);
    ++headlessRun.framesPresented;
}

void deletePictureBitmap(PictureBitmap bitmap)
{
    if (bitmap)
        --headlessRun.bitmapsLive;
}

void closeDisplay()
{
    if (headlessRun.displaysOpen > 0)
        --headlessRun.displaysOpen;
}
