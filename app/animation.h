// One animation: figures deformed every second frame and morphed over 67
// frames into a new preset once they have lived long enough, drawn into a
// picture of its own. Everything an animation reads and writes is in its
// Animation value, which the caller owns; several can run side by side in
// one process, each drawing its own figure at its own size.
#pragma once
#include <cstdint>

#include "core/figure.h"
#include "core/frame_image.h"
#include "core/frame_painter.h"
#include "core/plot.h"
#include "core/random_source.h"
#include "core/settings.h"

struct MorphState {
    Figure previous{};
    Figure target{};
    Figure current{};
    float t = 0.0f;
    float blendStep = 1.0f;
    int16_t frameCounter = 0;
};

// 0.015 as a float (bits 0x3C75C28F): a morph draws 67 frames.
constexpr float morphBlendStep = 0.015f;

// Where an animation's pictures go: called once a frame with the filled
// picture and its top-left corner on the screen (or window).
struct PresentStep {
    void (*present)(const FrameImage& image, int32_t x, int32_t y, void* context) = nullptr;
    void* context = nullptr;
};

struct Animation {
    // What the animation draws with, copied at its start.
    Settings settings;
    // The screen (or window) it draws on, and the picture's size and place
    // on it: Zoom % of each side, centred.
    DisplayMode displayMode;
    int16_t pictureWidth = 0;
    int16_t pictureHeight = 0;
    int32_t pictureX = 0;
    int32_t pictureY = 0;
    SeedClock clock;
    uint32_t lastClockSeconds = 0; // what the clock gave at its last reading
    RandomSource random;
    Bounds bounds;
    ColourSigns colourSigns; // +1, +1, +1 until colour is chosen
    MorphState morph;
    FrameImage image;
    FramePainter painter;
    PresentStep present;
};

// A side of the picture on a screen side of that size: Zoom % of it,
// truncated, kept as a 16-bit signed value.
int16_t pictureSide(int16_t zoom, int32_t screenSide);
// The same before it is kept in 16 bits: what the side would be.
int32_t zoomedSide(int16_t zoom, int32_t screenSide);

// The shape pictures keep on a screen of another shape: that of the display
// mode (width x height); none (0 x 0) lets the picture take the screen's own.
struct PictureShape {
    int32_t width = 0;
    int32_t height = 0;
};
// The part of a width x height screen the picture is Zoom % of: the largest
// area of the shape that the screen holds (the whole screen when it has that
// shape, or when no shape is given), its sides truncated.
struct ScreenArea {
    int32_t width;
    int32_t height;
};
ScreenArea shapedArea(int32_t width, int32_t height, const PictureShape& shape);

// The start of a run on a width x height screen of bitsPerPixel bits: the
// picture placed (Zoom % of the screen's area of the shape, centred on the
// screen), the first preset drawn from the clock (with the colour
// signs when onColor is set) and deformed once, the picture allocated all
// zero and the painter made. The clock's seeds decide the figures: the same
// clock gives the same animation. The display is the caller's.
void startAnimation(Animation& animation, const Settings& settings, int32_t width, int32_t height,
                    int32_t bitsPerPixel, const SeedClock& clock, const PictureShape& shape = {});
// One frame: the blend drawn into the picture, handed to the present step,
// and the morph advanced. Allocates nothing.
void drawAnimationFrame(Animation& animation);
// One frame of the figure schedule without its picture: the morph advanced
// and the frame counted, exactly as drawAnimationFrame ends a frame, so that
// a later frame can be drawn without drawing the ones before it.
void skipAnimationFrame(Animation& animation);
// Releases what startAnimation took.
void endAnimation(Animation& animation);

// The figure of the next frame after this one that shows a new picture (a
// new figure, or this one under new colour signs), as the schedule would
// give it if the clock still read what it read last; false when none of the
// next three frames shows one.
bool foreseeNextFigure(const Animation& animation, Figure& next);

// The steps of the figure schedule.
void startMorph(Animation& animation);
void advanceMorph(Animation& animation);
void chooseNextFigure(Animation& animation);
