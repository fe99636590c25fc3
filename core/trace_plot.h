// Plotting a frame's traced points into the picture, and clearing afterwards
// only the pixels that the plotting wrote.
#pragma once
#include <cstdint>

#include "core/frame_image.h"
#include "core/lighting_table.h"
#include "core/plot.h"
#include "core/point_trace.h"
#include "core/settings.h"

// The pixels a picture has written, in the order written (repeats included).
struct WrittenPixels {
    int32_t* indices = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    // False when pixels may have been written that are not listed.
    bool complete = true;
};

// Room for capacity indices (none for 0 or less); capacity 0 when the
// memory cannot be had.
WrittenPixels allocateWrittenPixels(int32_t capacity);
void freeWrittenPixels(WrittenPixels& written);

// plotFigure over the trace's points, with the settings, bounds and colour
// signs, into the cleared image, listing every pixel written. The lighting
// table serves when it fits the image and the settings; otherwise each
// intensity comes from the formula. False, with nothing written, when the
// list cannot hold a pixel for every point.
bool plotTrace(const PointTrace& trace, const LightingTable& lighting, const Settings& settings, const Bounds& bounds,
               const ColourSigns& signs, FrameImage& image, WrittenPixels& written);

// plotTrace, and on the way the pass of aheadFigure under the same settings,
// as tracePoints takes it, into the trace itself (each point plotted before
// its place is written): the plotting fills the time that the chaos game
// spends waiting on each step before. The trace then holds that pass, its
// bounds and the random state after it. False, with nothing written and
// the trace unchanged, when plotTrace fails or the trace does not hold a
// pass of these settings.
bool plotTraceTracingAhead(PointTrace& trace, const LightingTable& lighting, const Settings& settings,
                           const Bounds& bounds, const ColourSigns& signs, FrameImage& image, WrittenPixels& written,
                           const Figure& aheadFigure);

// Sets every pixel of the image to 0 again: the listed ones one by one when
// that is cheaper than clearing the whole image, otherwise (and when the
// list is not complete) the whole image. The list is left as it is.
void clearListedPixels(FrameImage& image, const WrittenPixels& written);
// Whether clearListedPixels would clear the listed pixels one by one.
bool clearsOneByOne(const FrameImage& image, const WrittenPixels& written);
// clearListedPixels, and then the list is empty and complete.
void clearWrittenPixels(FrameImage& image, WrittenPixels& written);
