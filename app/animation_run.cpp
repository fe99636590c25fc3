#include "app/animation_run.h"

#include "app/cover_windows.h"
#include "app/frame_pacer.h"
#include "app/host_window.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"

namespace {

uint32_t calendarSeconds(void*) { return clockSeconds(); }

void presentOnDisplay(const FrameImage& image, int32_t x, int32_t y, void* bitmap)
{
    presentPicture(image, static_cast<PictureBitmap>(bitmap), x, y);
}

} // namespace

SeedClock calendarSeedClock(uint32_t offset) { return SeedClock{calendarSeconds, nullptr, offset}; }

bool runAnimation(const Settings& settings)
{
    const DisplayMode mode = displayModeFor(settings.Res);
    hideCursor();
    if (!openDisplay(hostProcess.hostWindow, mode))
        return false;

    Animation animation;
    startAnimation(animation, settings, mode.width, mode.height, mode.bitsPerPixel,
                   calendarSeedClock(hostProcess.seedOffset));
    clearScreen();
    const PictureBitmap bitmap = createPictureBitmap(animation.image);
    animation.present = PresentStep{presentOnDisplay, bitmap};
    hostProcess.activation.endsRun = true;
    // The monitors beside the primary, placed once the mode switch has
    // settled the desktop's layout. Their windows never take the
    // activation, so making them cannot end the run.
    CoverWindows covers;
    openCoverWindows(covers, settings, calendarSeedClock(hostProcess.seedOffset));

    FramePacer pacer;
    startPacing(pacer);
    while (hostProcess.running) {
        if (retrieveMessage(hostProcess.lastMessage))
            dispatchMessage(hostProcess.lastMessage);
        waitForFrameSlot(pacer);
        drawAnimationFrame(animation);
        drawCoverFrames(covers);
    }
    stopPacing(pacer);

    // The windows go before the display gives the desktop its layout back.
    closeCoverWindows(covers);
    endAnimation(animation);
    deletePictureBitmap(bitmap);
    closeDisplay();
    return true;
}
