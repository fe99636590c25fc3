/*
 * Paces and draws the frames in the caller's own loop, so runPreview blocks until the window
 * closes and only then releases what it set up.
 */
#include "app/preview_run.h"

#include "app/animation.h"
#include "app/animation_run.h"
#include "app/cover_windows.h"
#include "app/frame_pacer.h"
#include "platform/picture_window.h"

namespace {

// Integer division gives 33,333,333 ns.
constexpr int64_t previewFramePeriodNanoseconds = 1000000000 / 30;

} // namespace

void runPreview(GivenWindow parent, const Settings& settings)
{
    // Filled in by createPreviewWindow and passed to startAnimation, so the window must be made
    // first.
    int32_t width = 0;
    int32_t height = 0;
    const PictureWindow preview = createPreviewWindow(parent, width, height);
    if (!preview)
        return;
    Animation animation;
    // The preview's own format is the desktop's; the platform converts 32-bit pictures to it.
    startAnimation(animation, settings, width, height, 32, calendarSeedClock());
    animation.present = PresentStep{presentInPictureWindow, preview};

    FramePacer pacer;
    pacer.period = previewFramePeriodNanoseconds;
    startPacing(pacer);
    // Not checked again after the wait, so a window closed meanwhile still gets one
    // drawAnimationFrame call.
    while (previewWindowOpen(preview)) {
        waitForFrameSlot(pacer);
        drawAnimationFrame(animation);
    }
    stopPacing(pacer);

    destroyPictureWindow(preview);
    endAnimation(animation);
}
