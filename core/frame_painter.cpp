#include "core/frame_painter.h"

#include <cstring>

#include "core/random_source.h"

namespace {

bool sameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// Compared bit for bit, so that a NaN repeats and -0 differs from +0.
bool repeatsPicture(const FramePainter& painter, const Figure& figure)
{
    return painter.holdsPicture && sameBits(&painter.figure, &figure, sizeof figure) &&
           sameBits(&painter.signs, &colourSigns, sizeof colourSigns) &&
           sameBits(&painter.drawnSettings, &settings, sizeof settings);
}

} // namespace

FramePainter makeFramePainter(const FrameImage& image)
{
    FramePainter painter;
    const int32_t points = passPointCount();
    painter.trace = allocatePointTrace(points);
    painter.written = allocateWrittenPixels(points);
    painter.lighting = makeLightingTable(image.width, image.height, image.bitsPerPixel);
    return painter;
}

void freeFramePainter(FramePainter& painter)
{
    freePointTrace(painter.trace);
    freeWrittenPixels(painter.written);
    freeLightingTable(painter.lighting);
    painter.holdsPicture = false;
}

void paintFrame(FramePainter& painter, const Figure& figure, FrameImage& image)
{
    if (repeatsPicture(painter, figure)) {
        bounds = painter.drawnBounds;
        seed(painter.randomStateAfter);
        return;
    }
    clearWrittenPixels(image, painter.written);
    if (!tracePoints(figure, painter.trace) || !plotTrace(painter.trace, painter.lighting, image, painter.written)) {
        measureBounds(figure);
        plotFigure(figure, image);
        painter.written.complete = false;
    }
    painter.holdsPicture = true;
    painter.figure = figure;
    painter.signs = colourSigns;
    painter.drawnSettings = settings;
    painter.drawnBounds = bounds;
    painter.randomStateAfter = randomSource.state;
}
