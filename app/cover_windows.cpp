#include "app/cover_windows.h"

#include "app/monitor_layout.h"

void presentInPictureWindow(const FrameImage& image, int32_t x, int32_t y, void* window)
{
    showPicture(static_cast<PictureWindow>(window), image, x, y);
}

namespace {

// Spreads the covers' seeds far from the primary's and from each other.
constexpr uint32_t coverSeedStep = 0x9E3779B9u;

} // namespace

void openCoverWindows(CoverWindows& covers, const Settings& settings, const SeedClock& clock)
{
    covers.count = 0;
    MonitorInfo monitors[coverWindowCapacity + 1];
    const int32_t listed = listMonitors(monitors, coverWindowCapacity + 1);
    ScreenRect areas[coverWindowCapacity];
    const int32_t placed = placeCoverWindows(monitors, listed, areas, coverWindowCapacity);
    for (int32_t i = 0; i < placed; ++i) {
        const PictureWindow window = createCoverWindow(areas[i]);
        if (!window)
            continue;
        CoverWindow& cover = covers.covers[covers.count++];
        cover.window = window;
        SeedClock own = clock;
        own.offset = clock.offset + coverSeedStep * static_cast<uint32_t>(i + 1);
        // The window's own format is the desktop's; the platform converts 32-bit pictures to it.
        startAnimation(cover.animation, settings, areas[i].width, areas[i].height, 32, own);
        cover.animation.present = PresentStep{presentInPictureWindow, window};
    }
}

void drawCoverFrames(CoverWindows& covers)
{
    for (int32_t i = 0; i < covers.count; ++i)
        drawAnimationFrame(covers.covers[i].animation);
}

void closeCoverWindows(CoverWindows& covers)
{
    for (int32_t i = 0; i < covers.count; ++i) {
        destroyPictureWindow(covers.covers[i].window);
        endAnimation(covers.covers[i].animation);
        covers.covers[i] = CoverWindow{};
    }
    covers.count = 0;
}
