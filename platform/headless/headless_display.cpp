// Platform: headless. The display: presents into memory, every picture to
// the run's present hook, then counts it as presented. Any mode of positive
// size at 32 or 16 bits opens; nothing else is refused. Libraries: the C++
// standard library only.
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
