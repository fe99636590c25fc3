#include "app/animation.h"

#include "core/morph.h"

namespace {

void placePicture(Animation& a, int32_t width, int32_t height, int32_t bitsPerPixel)
{
    a.displayMode = DisplayMode{static_cast<int16_t>(width), static_cast<int16_t>(height),
                                static_cast<int16_t>(bitsPerPixel)};
    a.pictureWidth = pictureSide(a.settings.Zoom, a.displayMode.width);
    a.pictureHeight = pictureSide(a.settings.Zoom, a.displayMode.height);
    a.pictureX = (a.displayMode.width - a.pictureWidth) / 2;
    a.pictureY = (a.displayMode.height - a.pictureHeight) / 2;
}

void deform(Animation& a)
{
    deformFigure(a.morph.target, a.morph.previous, a.settings.IntensityDeformation, a.random, a.clock);
}

} // namespace

int16_t pictureSide(int16_t zoom, int32_t screenSide)
{
    return static_cast<int16_t>(zoom * static_cast<int16_t>(screenSide) / 100);
}

void startMorph(Animation& a)
{
    MorphState& state = a.morph;
    state.blendStep = 1.0f;
    seedFromClock(a.random, a.clock);
    state.previous = state.target = FigurePresets[next(a.random) % presetCount];
    chooseColourSigns(a.settings, a.random, a.colourSigns);
    state.frameCounter = 0;
    state.t = 0.0f;
    deform(a);
}

void chooseNextFigure(Animation& a)
{
    MorphState& state = a.morph;
    seedFromClock(a.random, a.clock);
    int index;
    if (nextOdd(a.random)) {
        index = next(a.random) % presetCount;
    } else {
        index = next(a.random) % 10;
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
    if (sum <= 1.0)
        return;
    state.blendStep = 1.0f;
    state.t = 0.0f;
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
                    const SeedClock& clock)
{
    a.settings = settings;
    a.clock = clock;
    placePicture(a, width, height, bitsPerPixel);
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
    // again keeps it as it is.
    paintFrame(a.painter, state.current, a.settings, a.colourSigns, a.random, a.bounds, a.image);
    if (a.present.present)
        a.present.present(a.image, a.pictureX, a.pictureY, a.present.context);
    skipAnimationFrame(a);
}

void skipAnimationFrame(Animation& a)
{
    advanceMorph(a);
    a.morph.frameCounter = static_cast<int16_t>(a.morph.frameCounter + 1);
}

void endAnimation(Animation& a)
{
    freeFramePainter(a.painter);
    freeFrameImage(a.image);
}
