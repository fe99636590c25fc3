// Platform: headless (any system: the renderer, the tests, the benchmarks
// and the fuzz targets).
//
// Provides: the display, presenting into memory: every picture goes to the
// run's present hook (unless presents are set to fail), then counts as
// presented.
//
// Limits: nothing reaches a screen; every mode it is given opens.
//
// Libraries: the C++ standard library only.
#include "platform/display.h"

#include <cstdio>

#include "platform/entry_points.h"
#include "platform/headless/headless.h"

void reportDisplayFailure(HostWindow, uint32_t code, const char*)
{
    char text[displayFailureTextSize];
    displayFailureText(code, text);
    std::snprintf(headlessRun.failure, sizeof headlessRun.failure, "%s", text);
}

bool openDisplay(HostWindow hostWindow, const DisplayMode&)
{
    headlessRun.hostWindow = hostWindow;
    ++headlessRun.displayOpenings;
    if (headlessRun.duringOpenDisplay)
        headlessRun.duringOpenDisplay(headlessRun.context);
    ++headlessRun.displaysOpen;
    // A frame limit of 0 ends the run before its first frame: the window
    // goes as the display opens.
    if (headlessRun.frameLimit == 0)
        hostWindowEvent({HostEventKind::windowGone});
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
