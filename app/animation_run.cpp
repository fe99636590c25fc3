#include "app/animation_run.h"

#include "platform/display.h"
#include "core/frame_image.h"
#include "core/frame_painter.h"
#include "core/morph.h"
#include "core/plot.h"
#include "core/random_source.h"
#include "app/host_window.h"
#include "platform/window.h"

DisplayMode displayMode;
int16_t pictureWidth = 0;
int16_t pictureHeight = 0;
HostMessage lastMessage;

namespace {

int32_t pictureX = 0;
int32_t pictureY = 0;

void placePicture()
{
    displayMode = displayModeFor(settings.Res);
    pictureWidth = static_cast<int16_t>(settings.Zoom * displayMode.width / 100);
    pictureHeight = static_cast<int16_t>(settings.Zoom * displayMode.height / 100);
    pictureX = (displayMode.width - pictureWidth) / 2;
    pictureY = (displayMode.height - pictureHeight) / 2;
}

void drawFrame(MorphState& state, FrameImage& image, PictureBitmap bitmap, FramePainter& painter)
{
    if (retrieveMessage(lastMessage))
        dispatchMessage(lastMessage);
    blendFigures(state.current, state.previous, state.target, state.t);
    // Measures and plots the figure into the image, which it first clears
    // of the last frame's picture; a frame that would draw that same picture
    // again keeps it as it is.
    paintFrame(painter, state.current, image);
    presentPicture(image, bitmap, pictureX, pictureY);
    advanceMorph(state);
    state.frameCounter = static_cast<int16_t>(state.frameCounter + 1);
}

} // namespace

void startMorph(MorphState& state)
{
    state.blendStep = 1.0f;
    seedFromClock();
    state.previous = state.target = FigurePresets[next() % presetCount];
    chooseColourSigns();
    state.frameCounter = 0;
    state.t = 0.0f;
    deformFigure(state.target, state.previous);
}

void chooseNextFigure(MorphState& state)
{
    seedFromClock();
    int index;
    if (nextOdd()) {
        index = next() % presetCount;
    } else {
        index = next() % 10;
        index += next() % 8;
    }
    state.previous = state.target;
    state.target = FigurePresets[index];
    chooseColourSigns();
}

void advanceMorph(MorphState& state)
{
    const double sum = static_cast<double>(state.t) + state.blendStep;
    state.t = static_cast<float>(sum);
    if (sum <= 1.0)
        return;
    state.blendStep = 1.0f;
    state.t = 0.0f;
    if (state.frameCounter > settings.LifeTimeOneFig) {
        chooseNextFigure(state);
        state.blendStep = morphBlendStep;
        state.frameCounter = 0;
    } else {
        state.previous = state.target;
        deformFigure(state.target, state.previous);
    }
}

bool runAnimation()
{
    placePicture();
    hideCursor();
    if (!openDisplay(hostWindow))
        return false;

    MorphState state;
    startMorph(state);
    clearScreen();
    FrameImage image = allocateFrameImage(pictureWidth, pictureHeight, displayMode.bitsPerPixel);
    PictureBitmap bitmap = createPictureBitmap(image);
    FramePainter painter = makeFramePainter(image);
    deactivationEndsRun = true;

    while (running)
        drawFrame(state, image, bitmap, painter);

    freeFramePainter(painter);
    freeFrameImage(image);
    deletePictureBitmap(bitmap);
    closeDisplay();
    return true;
}
