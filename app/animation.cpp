/*
 * Keeps one figure's schedule and draws it frame by frame. A start places the picture, seeds the
 * random source and picks a preset; each frame then blends previous and target at t, paints,
 * presents and moves t on. When t passes 1 the target is deformed again, or replaced once the
 * frame counter is over its limit. foreseeNextFigure runs the same steps on a copy, so their state
 * must stay within the Animation they are given.
 */
#include "app/animation.h"

#include <cstring>

#include "core/morph.h"

namespace {

void placePicture(Animation& a, int32_t width, int32_t height, int32_t bitsPerPixel, const PictureShape& shape)
{
    a.displayMode = DisplayMode{static_cast<int16_t>(width), static_cast<int16_t>(height),
                                static_cast<int16_t>(bitsPerPixel)};
    // Measured from the narrowed 16-bit sides, so the picture agrees with the stored mode: 640 x
    // 480 at Zoom 50 without a shape gives 320 x 240 at (160, 120).
    const ScreenArea area = shapedArea(a.displayMode.width, a.displayMode.height, shape);
    a.pictureWidth = pictureSide(a.settings.Zoom, area.width);
    a.pictureHeight = pictureSide(a.settings.Zoom, area.height);
    a.pictureX = (a.displayMode.width - a.pictureWidth) / 2;
    a.pictureY = (a.displayMode.height - a.pictureHeight) / 2;
}

// The animation's clock, each reading kept in lastClockSeconds.
struct KeptReading {
    SeedClock clock;
    uint32_t* seconds;
};

uint32_t readAndKeep(void* context)
{
    const KeptReading& reading = *static_cast<KeptReading*>(context);
    const uint32_t seconds = reading.clock.seconds ? reading.clock.seconds(reading.clock.context) : 0u;
    *reading.seconds = seconds;
    return seconds;
}

SeedClock keepingReadings(Animation& a, KeptReading& reading)
{
    reading = KeptReading{a.clock, &a.lastClockSeconds};
    // The result points at reading, and reading at a, so both must outlive its use. The offset is
    // passed on to keep the seeds those of a.clock.
    return SeedClock{readAndKeep, &reading, a.clock.offset};
}

void seedMorph(Animation& a)
{
    KeptReading reading;
    seedFromClock(a.random, keepingReadings(a, reading));
}

void deform(Animation& a)
{
    KeptReading reading;
    deformFigure(a.morph.target, a.morph.previous, a.settings.IntensityDeformation, a.random,
                 keepingReadings(a, reading));
}

uint32_t heldSeconds(void* context) { return *static_cast<const uint32_t*>(context); }

bool sameFigure(const Figure& a, const Figure& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

int16_t pictureSide(int16_t zoom, int32_t screenSide) { return static_cast<int16_t>(zoomedSide(zoom, screenSide)); }

// The side is cut to 16 bits first, so it must not exceed 32767. 33 % of 640 is 21120 / 100 = 211.
int32_t zoomedSide(int16_t zoom, int32_t screenSide) { return zoom * static_cast<int16_t>(screenSide) / 100; }

ScreenArea shapedArea(int32_t width, int32_t height, const PictureShape& shape)
{
    if (shape.width <= 0 || shape.height <= 0 || width <= 0 || height <= 0)
        return ScreenArea{width, height};
    // Compares the two ratios without dividing, in 64 bits so that the products fit. 1920 x 1080
    // with the shape 640 x 480 gives 921600 against 691200, so the width becomes 691200 / 480 =
    // 1440.
    const int64_t across = static_cast<int64_t>(width) * shape.height;
    const int64_t down = static_cast<int64_t>(height) * shape.width;
    if (across > down) // wider than the shape: the full height
        return ScreenArea{static_cast<int32_t>(down / shape.height), height};
    return ScreenArea{width, static_cast<int32_t>(across / shape.width)};
}

void startMorph(Animation& a)
{
    MorphState& state = a.morph;
    state.blendStep = 1.0f;
    // Seeding comes before the first draw; reordering the draws below would change the animation a
    // given clock gives.
    seedMorph(a);
    state.previous = state.target = FigurePresets[next(a.random) % presetCount];
    chooseColourSigns(a.settings, a.random, a.colourSigns);
    state.frameCounter = 0;
    state.t = 0.0f;
    deform(a);
}

void chooseNextFigure(Animation& a)
{
    MorphState& state = a.morph;
    seedMorph(a);
    int index;
    if (nextOdd(a.random)) {
        index = next(a.random) % presetCount;
    } else {
        index = next(a.random) % 10;
        // The sum runs from 0 to 16, with 7, 8 and 9 likeliest (8 of 80 pairs each), so the preset
        // table needs at least 17 entries.
        index += next(a.random) % 8;
    }
    state.previous = state.target;
    state.target = FigurePresets[index];
    chooseColourSigns(a.settings, a.random, a.colourSigns);
}

void advanceMorph(Animation& a)
{
    MorphState& state = a.morph;
    const double sum = static_cast<double>(state.t) + state.blendStep;
    state.t = static_cast<float>(sum);
    // t = 1 is still drawn: a step of 1 takes two frames, at 0 and 1, and a step of 0.015 ends
    // after the frame at 0.99.
    if (sum <= 1.0)
        return;
    state.blendStep = 1.0f;
    state.t = 0.0f;
    // Tested only when a blend ends, so a figure can outlive the limit by a frame: with 100, the
    // change comes when the counter reads 101.
    if (state.frameCounter > a.settings.LifeTimeOneFig) {
        chooseNextFigure(a);
        state.blendStep = morphBlendStep;
        state.frameCounter = 0;
    } else {
        state.previous = state.target;
        deform(a);
    }
}

void startAnimation(Animation& a, const Settings& settings, int32_t width, int32_t height, int32_t bitsPerPixel,
                    const SeedClock& clock, const PictureShape& shape)
{
    a.settings = settings;
    a.clock = clock;
    placePicture(a, width, height, bitsPerPixel, shape);
    startMorph(a);
    a.image = allocateFrameImage(a.pictureWidth, a.pictureHeight, a.displayMode.bitsPerPixel);
    a.painter = makeFramePainter(a.image, a.settings);
}

void drawAnimationFrame(Animation& a)
{
    MorphState& state = a.morph;
    blendFigures(state.current, state.previous, state.target, state.t);
    // Measures and plots the figure into the image, which it first clears
    // of the last frame's picture; a frame that would draw that same picture
    // again keeps it as it is. The pass of the figure foreseen next is
    // traced on the way.
    Figure next;
    const bool foreseen = foreseeNextFigure(a, next);
    paintFrame(a.painter, state.current, a.settings, a.colourSigns, a.random, a.bounds, a.image,
               foreseen ? &next : nullptr);
    if (a.present.present)
        a.present.present(a.image, a.pictureX, a.pictureY, a.present.context);
    skipAnimationFrame(a);
}

void skipAnimationFrame(Animation& a)
{
    advanceMorph(a);
    a.morph.frameCounter = static_cast<int16_t>(a.morph.frameCounter + 1);
}

bool foreseeNextFigure(const Animation& a, Figure& next)
{
    // The schedule's values on a copy that holds no picture or painter.
    Animation ahead;
    ahead.settings = a.settings;
    // The copy reads this held value instead of the real clock, so looking ahead leaves
    // a.lastClockSeconds alone.
    uint32_t seconds = a.lastClockSeconds;
    ahead.clock = SeedClock{heldSeconds, &seconds, a.clock.offset};
    ahead.random = a.random;
    ahead.colourSigns = a.colourSigns;
    ahead.morph = a.morph;
    Figure now;
    blendFigures(now, a.morph.previous, a.morph.target, a.morph.t);
    // A new picture may also be the same figure under new colour signs.
    for (int frame = 0; frame < 3; ++frame) {
        // One step may not be enough: after t = 1 the blend restarts at t = 0 from the figure just
        // reached, and the deformed one shows a step later.
        skipAnimationFrame(ahead);
        blendFigures(next, ahead.morph.previous, ahead.morph.target, ahead.morph.t);
        if (!sameFigure(next, now) ||
            std::memcmp(&ahead.colourSigns, &a.colourSigns, sizeof a.colourSigns) != 0)
            return true;
    }
    // next now holds the third frame's blend, which callers must not use.
    return false;
}

void endAnimation(Animation& a)
{
    freeFramePainter(a.painter);
    freeFrameImage(a.image);
}
