#include "app/cover_windows.h"

#include "app/monitor_layout.h"

void presentInPictureWindow(const FrameImage& image, int32_t x, int32_t y, void* window)
{
    showPicture(static_cast<PictureWindow>(window), image, x, y);
}

namespace {

// Spreads the covers' seeds far from the primary's and from each other.
constexpr uint32_t coverSeedStep = 0x9E3779B9u;

struct CoverAreas {
    ScreenRect areas[coverWindowCapacity];
    int32_t count = 0;
};

CoverAreas areasToCover()
{
    // One entry beyond the capacity leaves room for the primary in the list.
    MonitorInfo monitors[coverWindowCapacity + 1];
    const int32_t listed = listMonitors(monitors, coverWindowCapacity + 1);
    CoverAreas placed;
    placed.count = placeCoverWindows(monitors, listed, placed.areas, coverWindowCapacity);
    return placed;
}

bool sameArea(const ScreenRect& a, const ScreenRect& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// Each area its window: the one listed n-th seeds from clock with the n-th offset of its own.
void coverAreas(CoverWindows& covers, const CoverAreas& placed, const Settings& settings, const SeedClock& clock)
{
    covers.count = 0;
    const ScreenRect* areas = placed.areas;
    for (int32_t i = 0; i < placed.count; ++i) {
        const PictureWindow window = createCoverWindow(areas[i]);
        if (!window)
            continue;
        CoverWindow& cover = covers.covers[covers.count++];
        cover.window = window;
        cover.area = areas[i];
        SeedClock own = clock;
        own.offset = clock.offset + coverSeedStep * static_cast<uint32_t>(i + 1);
        // The window's own format is the desktop's; the platform converts 32-bit pictures to it.
        // The picture keeps the mode's shape on a monitor of another.
        const DisplayMode mode = displayModeFor(settings.Res);
        startAnimation(cover.animation, settings, areas[i].width, areas[i].height, 32, own,
                       PictureShape{mode.width, mode.height});
        cover.animation.present = PresentStep{presentInPictureWindow, window};
    }
}

} // namespace

void openCoverWindows(CoverWindows& covers, const Settings& settings, const SeedClock& clock)
{
    coverAreas(covers, areasToCover(), settings, clock);
}

void updateCoverWindows(CoverWindows& covers, const Settings& settings, const SeedClock& clock)
{
    const CoverAreas placed = areasToCover();
    bool same = placed.count == covers.count;
    // Compared in order, so the same areas listed in another order also cause a rebuild.
    for (int32_t i = 0; same && i < placed.count; ++i)
        same = sameArea(placed.areas[i], covers.covers[i].area);
    if (same)
        return;
    // Must come before coverAreas, which sets count to 0 and would lose track of the open windows.
    closeCoverWindows(covers);
    coverAreas(covers, placed, settings, clock);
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
        // startAnimation does not set every member, so a reused slot has to begin from its
        // defaults.
        covers.covers[i] = CoverWindow{};
    }
    covers.count = 0;
}
