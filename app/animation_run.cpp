#include "app/animation_run.h"

#include <cstring>

#include "app/cover_windows.h"
#include "app/frame_rate_meter.h"
#include "core/frame_rate_text.h"
#include "app/display_failure.h"
#include "app/frame_pacer.h"
#include "app/host_window.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/pacing.h"
#include "platform/window.h"

namespace {

uint32_t calendarSeconds(void*) { return clockSeconds(); }

void presentOnDisplay(const FrameImage& image, int32_t x, int32_t y, void* bitmap)
{
    presentPicture(image, static_cast<PictureBitmap>(bitmap), x, y);
}

// The picture with the frame-rate text over it, in an image of its own.
struct FrameRateOverlay {
    FrameRateMeter meter;
    FrameImage image;
    PictureBitmap bitmap = nullptr;
};

void presentWithFrameRate(const FrameImage& picture, int32_t x, int32_t y, void* context)
{
    auto& overlay = *static_cast<FrameRateOverlay*>(context);
    FrameImage& image = overlay.image;
    if (image.pixels && picture.pixels)
        std::memcpy(image.pixels, picture.pixels, frameImageBytes(picture));
    image.changes = PictureChanges{nextPictureSerial(image.changes.serial)};
    drawFrameRateText(image, overlay.meter.framesPerSecondTenths, overlay.meter.loadMicroseconds);
    presentPicture(image, overlay.bitmap, x, y);
}

} // namespace

SeedClock calendarSeedClock(uint32_t offset) { return SeedClock{calendarSeconds, nullptr, offset}; }

bool openDisplayInMode(const DisplayMode& mode)
{
    if (const uint32_t code = displayModeFailure(mode)) {
        reportDisplayFailure(hostProcess.hostWindow, code, "the display mode is not one of the four");
        return false;
    }
    return openDisplay(hostProcess.hostWindow, mode);
}

bool runAnimation(const Settings& settings, bool showFrameRate)
{
    const DisplayMode mode = displayModeFor(settings.Res);
    hideCursor();
    if (!openDisplayInMode(mode))
        return false;

    Animation animation;
    startAnimation(animation, settings, mode.width, mode.height, mode.bitsPerPixel,
                   calendarSeedClock(hostProcess.seedOffset));
    clearScreen();
    // With the frame rate shown, the display shows the overlay's image (a
    // display's bitmap may be made over the pixels of the image it shows).
    FrameRateOverlay overlay;
    if (showFrameRate)
        overlay.image = allocateFrameImage(animation.image.width, animation.image.height, animation.image.bitsPerPixel);
    const PictureBitmap bitmap = createPictureBitmap(showFrameRate ? overlay.image : animation.image);
    animation.present = PresentStep{presentOnDisplay, bitmap};
    if (showFrameRate) {
        overlay.bitmap = bitmap;
        animation.present = PresentStep{presentWithFrameRate, &overlay};
    }
    hostProcess.activation.endsRun = true;
    // The monitors beside the primary, placed once the mode switch has
    // settled the desktop's layout. Their windows never take the
    // activation, so making them cannot end the run.
    CoverWindows covers;
    const SeedClock clock = calendarSeedClock(hostProcess.seedOffset);
    openCoverWindows(covers, settings, clock);
    hostProcess.displayChanged = false;

    FramePacer pacer;
    startPacing(pacer);
    while (hostProcess.running) {
        pumpHostEvents();
        // Monitors added, removed, moved or split during the run: each one
        // present is covered again. Not once the run has ended: losing the
        // foreground gives the desktop its layout back, which moves a
        // monitor right of the primary, and a new window over it would
        // cover the window the user has just gone to.
        if (hostProcess.displayChanged && hostProcess.running) {
            hostProcess.displayChanged = false;
            updateCoverWindows(covers, settings, clock);
        }
        // The frame after the run has ended is drawn at once: nothing
        // waits for it.
        if (hostProcess.running)
            waitForFrameSlot(pacer);
        const int64_t frameStart = showFrameRate ? steadyNanoseconds() : 0;
        drawAnimationFrame(animation);
        drawCoverFrames(covers);
        if (showFrameRate)
            countFrame(overlay.meter, frameStart, steadyNanoseconds());
    }
    stopPacing(pacer);

    // The windows go before the display gives the desktop its layout back.
    closeCoverWindows(covers);
    endAnimation(animation);
    freeFrameImage(overlay.image);
    deletePictureBitmap(bitmap);
    closeDisplay();
    return true;
}
