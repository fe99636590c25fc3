// A display that presents into memory: every picture goes to the run's
// present hook, then counts as presented.
#include "platform/display.h"
#include "app/animation_run.h"
#include "platform/headless/headless.h"

#include <cstdio>

bool openDisplay(WindowHandle)
{
    if (displayMode.width > 0 && displayMode.height > 0 &&
        (displayMode.bitsPerPixel == 32 || displayMode.bitsPerPixel == 16)) {
        ++headlessRun.displaysOpen;
        return true;
    }
    char text[displayFailureTextSize];
    displayFailureText(headlessInvalidModeCode, text);
    std::snprintf(headlessRun.failure, sizeof headlessRun.failure, "%s", text);
    return false;
}

void clearScreen() {}

PictureBitmap createPictureBitmap(const FrameImage& image)
{
    ++headlessRun.bitmapsLive;
    return const_cast<FrameImage*>(&image);
}

void presentPicture(const FrameImage& image, PictureBitmap, int32_t x, int32_t y)
{
    if (headlessRun.present)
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
