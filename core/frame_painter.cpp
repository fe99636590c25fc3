#include "core/frame_painter.h"

#include <cstring>
#include <utility>

#include "core/random_source.h"

namespace {

bool sameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// Compared bit for bit, so that a NaN repeats and -0 differs from +0.
bool repeatsPicture(const FramePainter& painter, const Figure& figure, const Settings& settings,
                    const ColourSigns& signs)
{
    return painter.holdsPicture && sameBits(&painter.figure, &figure, sizeof figure) &&
           sameBits(&painter.signs, &signs, sizeof signs) &&
           sameBits(&painter.drawnSettings, &settings, sizeof settings);
}

} // namespace

FramePainter makeFramePainter(const FrameImage& image, const Settings& settings)
{
    FramePainter painter;
    const int32_t points = passPointCount(settings);
    painter.trace = allocatePointTrace(points);
    painter.written = allocateWrittenPixels(points);
    painter.cleared = allocateWrittenPixels(points);
    painter.lighting = makeLightingTable(image.width, image.height, image.bitsPerPixel, settings);
    return painter;
}

void freeFramePainter(FramePainter& painter)
{
    freePointTrace(painter.trace);
    freeWrittenPixels(painter.written);
    freeWrittenPixels(painter.cleared);
    freeLightingTable(painter.lighting);
    painter.holdsPicture = false;
}

void paintFrame(FramePainter& painter, const Figure& figure, const Settings& settings, const ColourSigns& signs,
                RandomSource& random, Bounds& bounds, FrameImage& image)
{
    PictureChanges& changes = image.changes;
    changes.serial = nextPictureSerial(changes.serial);
    if (repeatsPicture(painter, figure, settings, signs)) {
        bounds = painter.drawnBounds;
        seed(random, painter.randomStateAfter);
        changes = {changes.serial, true, nullptr, 0, nullptr, 0};
        return;
    }
    // The last picture's list becomes the list of what was cleared: one by
    // one while the points are traced, or the whole image first.
    std::swap(painter.written, painter.cleared);
    PixelsToClear clearing;
    if (clearsOneByOne(image, painter.cleared))
        clearing = {image.pixels, image.bitsPerPixel, painter.cleared.indices, painter.cleared.count};
    else
        clearListedPixels(image, painter.cleared);
    painter.written.count = 0;
    painter.written.complete = true;
    const bool traced = tracePoints(figure, settings, random, bounds, painter.trace, clearing);
    if (!traced && clearing.pixels)
        clearListedPixels(image, painter.cleared);
    if (!traced || !plotTrace(painter.trace, painter.lighting, settings, bounds, signs, image, painter.written)) {
        measureBounds(figure, settings, random, bounds);
        plotFigure(figure, settings, bounds, signs, random, image);
        painter.written.complete = false;
    }
    changes = {changes.serial, painter.cleared.complete && painter.written.complete, painter.cleared.indices,
               painter.cleared.count, painter.written.indices, painter.written.count};
    painter.holdsPicture = true;
    painter.figure = figure;
    painter.signs = signs;
    painter.drawnSettings = settings;
    painter.drawnBounds = bounds;
    painter.randomStateAfter = random.state;
}
