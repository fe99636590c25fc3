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

// The picture with the frame-rate text over it, in an image of its own:
// the picture's size, or larger where the text would not fit the picture
// (at Zoom 10 of 320x240), with the picture centred in it on black, so that
// the text runs on over the black around the picture.
struct FrameRateOverlay {
    FrameRateMeter meter;
    FrameImage image;
    int32_t pictureX = 0; // the picture's place in the image
    int32_t pictureY = 0;
    PictureBitmap bitmap = nullptr;
};

int32_t atLeast(int32_t size, int32_t wanted, int32_t screen)
{
    const int32_t fitting = wanted < screen ? wanted : screen;
    return size > fitting ? size : fitting;
}

void startFrameRateOverlay(FrameRateOverlay& overlay, const FrameImage& picture, const DisplayMode& mode)
{
    const int32_t width = atLeast(picture.width, frameRateTextWidth, mode.width);
    const int32_t height = atLeast(picture.height, frameRateTextHeight, mode.height);
    overlay.image = allocateFrameImage(width, height, picture.bitsPerPixel);
    overlay.pictureX = (width - picture.width) / 2;
    overlay.pictureY = (height - picture.height) / 2;
}

void presentWithFrameRate(const FrameImage& picture, int32_t x, int32_t y, void* context)
{
    auto& overlay = *static_cast<FrameRateOverlay*>(context);
    FrameImage& image = overlay.image;
    if (image.pixels && picture.pixels) {
        const size_t pixelBytes = picture.bitsPerPixel == 32 ? 4 : 2;
        const size_t rowBytes = static_cast<size_t>(picture.width) * pixelBytes;
        const size_t imageRowBytes = static_cast<size_t>(image.width) * pixelBytes;
        auto* to = static_cast<uint8_t*>(image.pixels) + static_cast<size_t>(overlay.pictureY) * imageRowBytes +
                   static_cast<size_t>(overlay.pictureX) * pixelBytes;
        const auto* from = static_cast<const uint8_t*>(picture.pixels);
        for (int32_t row = 0; row < picture.height; ++row, to += imageRowBytes, from += rowBytes)
            std::memcpy(to, from, rowBytes);
    }
    image.changes = PictureChanges{nextPictureSerial(image.changes.serial)};
    drawFrameRateText(image, overlay.meter.framesPerSecondTenths, overlay.meter.loadMicroseconds);
    presentPicture(image, overlay.bitmap, x - overlay.pictureX, y - overlay.pictureY);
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
        startFrameRateOverlay(overlay, animation.image, mode);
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
        // waits for it. Input that comes while the frame waits for its
        // slot is heard at once (a key ends the run then, not a slot
        // later); the frame still starts at its slot.
        if (hostProcess.running && !waitForFrameSlotOrHostEvent(pacer))
            continue;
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
