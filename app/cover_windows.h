// The monitors beside the primary during a run: each gets a window of its
// own over it, in which an animation of its own runs at that monitor's size
// (Zoom % of the largest area of the display mode's shape that the monitor
// holds, centred, so that the figure keeps its shape), with a random
// sequence of its own. Where no window can be
// made the monitor is left as it is; where a window's picture cannot be
// had, it stays black.
#pragma once
#include <cstdint>

#include "app/animation.h"
#include "platform/picture_window.h"

struct CoverWindow {
    PictureWindow window = nullptr;
    ScreenRect area;
    Animation animation;
};

struct CoverWindows {
    CoverWindow covers[coverWindowCapacity];
    int32_t count = 0;
};

// The present step of an animation shown in a picture window (a cover's or
// the preview's), which comes as the step's context.
void presentInPictureWindow(const FrameImage& image, int32_t x, int32_t y, void* window);

// Covers the monitors as they are listed now, so after the display's mode
// switch: cover n seeds from clock with an offset of its own.
void openCoverWindows(CoverWindows& covers, const Settings& settings, const SeedClock& clock);
// After a change of the monitors (one added, removed, moved or split):
// when the monitors to cover are no longer those covered, every window is
// taken away and the monitors as they are now are covered afresh, as
// openCoverWindows does. Runs only on such a change, never in a plain frame.
void updateCoverWindows(CoverWindows& covers, const Settings& settings, const SeedClock& clock);
// One frame of every cover's animation, shown in its window.
void drawCoverFrames(CoverWindows& covers);
// Takes every window away and releases the animations.
void closeCoverWindows(CoverWindows& covers);
