/*
 * Brings the image to a figure's picture by the cheapest path open: leaving it alone when it
 * already holds that picture, plotting a pass traced ahead, tracing and then plotting, or falling
 * back to measureBounds and plotFigure. Each paintFrame call records in the painter what the next
 * one compares against and clears, so a painter and its image must stay together from call to
 * call.
 */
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

bool holdsAheadFor(const FramePainter& painter, const Figure& figure, int32_t points)
{
    // Settings that change the number of points make the trace useless even for the same figure.
    return painter.holdsAhead && painter.aheadPoints == points &&
           sameBits(&painter.aheadFigure, &figure, sizeof figure);
}

void keepAhead(FramePainter& painter, const Figure& figure, int32_t points)
{
    painter.holdsAhead = true;
    painter.aheadFigure = figure;
    painter.aheadPoints = points;
}

} // namespace

FramePainter makeFramePainter(const FrameImage& image, const Settings& settings)
{
    FramePainter painter;
    const int32_t points = passPointCount(settings);
    painter.trace = allocatePointTrace(points);
    painter.written = allocateWrittenPixels(points);
    // Same capacity as written, because paintFrame swaps the two lists for each new picture.
    painter.cleared = allocateWrittenPixels(points);
    painter.lighting = makeLightingTable(image.width, image.height, image.bitsPerPixel, settings);
    return painter;
}

void freeFramePainter(FramePainter& painter)
{
    freePointTrace(painter.trace);
    painter.holdsAhead = false;
    freeWrittenPixels(painter.written);
    freeWrittenPixels(painter.cleared);
    freeLightingTable(painter.lighting);
    painter.holdsPicture = false;
}

void paintFrame(FramePainter& painter, const Figure& figure, const Settings& settings, const ColourSigns& signs,
                RandomSource& random, Bounds& bounds, FrameImage& image, const Figure* next)
{
    PictureChanges& changes = image.changes;
    changes.serial = nextPictureSerial(changes.serial);
    const int32_t points = passPointCount(settings);
    if (repeatsPicture(painter, figure, settings, signs)) {
        bounds = painter.drawnBounds;
        // The caller's random source moves on as if the repeated picture had been drawn, so later
        // frames come out the same.
        seed(random, painter.randomStateAfter);
        changes = {changes.serial, true, nullptr, 0, nullptr, 0};
        // A repeat has the time for the next figure's pass, when the last
        // picture did not trace it (or traced another).
        if (next && !sameBits(next, &figure, sizeof figure) && !holdsAheadFor(painter, *next, points)) {
            // The pass ahead runs on throwaway objects, leaving the caller's bounds and random
            // source at the repeated picture's values.
            RandomSource unused;
            Bounds unusedBounds;
            // Dropped before tracing, since a failed pass must not leave the old figure matched to
            // an overwritten trace.
            painter.holdsAhead = false;
            if (tracePoints(*next, settings, unused, unusedBounds, painter.trace))
                keepAhead(painter, *next, points);
        }
        return;
    }
    // The last picture's list becomes the list of what was cleared: before
    // the plotting when the pass was traced ahead; otherwise one by one while
    // the points are traced, or the whole image first.
    std::swap(painter.written, painter.cleared);
    bool traced;
    if (holdsAheadFor(painter, figure, points)) {
        clearListedPixels(image, painter.cleared);
        bounds = painter.trace.bounds;
        seed(random, painter.trace.stateAfter);
        traced = true;
        ++painter.picturesForeseen;
    } else {
        PixelsToClear clearing;
        if (clearsOneByOne(image, painter.cleared))
            clearing = {image.pixels, image.bitsPerPixel, painter.cleared.indices, painter.cleared.count};
        else
            clearListedPixels(image, painter.cleared);
        traced = tracePoints(figure, settings, random, bounds, painter.trace, clearing);
        // A failed trace may leave listed pixels uncleared; null clearing.pixels means they were
        // cleared above.
        if (!traced && clearing.pixels)
            clearListedPixels(image, painter.cleared);
    }
    ++painter.picturesDrawn;
    painter.holdsAhead = false;
    // After the swap this list still holds the indices of an older picture.
    painter.written.count = 0;
    painter.written.complete = true;
    bool plotted = false;
    if (traced && next && !sameBits(next, &figure, sizeof figure)) {
        plotted = plotTraceTracingAhead(painter.trace, painter.lighting, settings, bounds, signs, image,
                                        painter.written, *next);
        // Painting A with next B leaves B's pass in the trace, so a following call for B skips
        // tracing and counts as foreseen.
        if (plotted)
            keepAhead(painter, *next, points);
    }
    if (traced && !plotted) {
        plotted = plotTrace(painter.trace, painter.lighting, settings, bounds, signs, image, painter.written);
        // The trace still holds this figure's pass, for a picture of it under other signs.
        if (plotted)
            keepAhead(painter, figure, points);
    }
    if (!plotted) {
        measureBounds(figure, settings, random, bounds);
        plotFigure(figure, settings, bounds, signs, random, image);
        // With no list of what plotFigure wrote, this picture reports listed false, and so does
        // the next drawn one, once the swap makes this list its cleared one.
        painter.written.complete = false;
    }
    // Both lists are needed: a pixel that went dark is only in cleared, a newly lit one only in
    // written. The pointers lead into the painter's buffers, so they must be read before the next
    // paintFrame or freeFramePainter.
    changes = {changes.serial, painter.cleared.complete && painter.written.complete, painter.cleared.indices,
               painter.cleared.count, painter.written.indices, painter.written.count};
    painter.holdsPicture = true;
    painter.figure = figure;
    painter.signs = signs;
    painter.drawnSettings = settings;
    painter.drawnBounds = bounds;
    painter.randomStateAfter = random.state;
}
