// The pictures of a run, drawn fast and bit for bit as measureBounds and
// plotFigure draw them: the chaos game runs once per frame into a trace that
// both the bounds and the plotting read, lighting comes from tables, only
// the pixels written are cleared again, and a frame whose figure, colour
// signs and settings are those of the picture in the image is not drawn
// again at all. Told which figure comes next, the painter traces its pass
// while it plots this one, and a frame that then draws that figure (bit for
// bit) takes the trace as it is.
#pragma once
#include <cstdint>

#include "core/figure.h"
#include "core/frame_image.h"
#include "core/lighting_table.h"
#include "core/plot.h"
#include "core/point_trace.h"
#include "core/trace_plot.h"
#include "core/settings.h"

struct FramePainter {
    // The last pass traced: that of the picture in the image, or, when
    // holdsAhead, that of aheadFigure with aheadPoints points.
    PointTrace trace;
    bool holdsAhead = false;
    Figure aheadFigure{};
    int32_t aheadPoints = 0;
    // Pictures drawn, and those of them whose pass was traced ahead.
    uint32_t picturesDrawn = 0;
    uint32_t picturesForeseen = 0;
    LightingTable lighting;
    WrittenPixels written;
    WrittenPixels cleared; // the pixels of the picture before, cleared for this one
    // What the image holds: the picture of figure under signs and
    // drawnSettings, whose passes left bounds and the random source so.
    bool holdsPicture = false;
    Figure figure{};
    ColourSigns signs{};
    Settings drawnSettings{};
    Bounds drawnBounds{};
    uint32_t randomStateAfter = 0;
};

// The buffers for frames of the image's size under the settings, made once
// for a run. A buffer that cannot be had only makes frames slower.
FramePainter makeFramePainter(const FrameImage& image, const Settings& settings);
void freeFramePainter(FramePainter& painter);

// Leaves in the image the picture that measureBounds and then plotFigure
// draw into a cleared image under the settings and signs, and leaves bounds
// and random as those two leave them. The image holds nothing but the
// painter's last picture (all zero before the first). The image's changes
// then tell which pixels this picture may have changed.
// next, when given, is the figure that the next new picture will most
// likely show; any figure may come instead, at the cost of its trace.
void paintFrame(FramePainter& painter, const Figure& figure, const Settings& settings, const ColourSigns& signs,
                RandomSource& random, Bounds& bounds, FrameImage& image, const Figure* next = nullptr);
