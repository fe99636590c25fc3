// The chaos-game points of one frame, computed once and read by both the
// bounds and the plotting, so that a frame runs the game once instead of
// twice.
#pragma once
#include <cstdint>

#include "core/figure.h"
#include "core/plot.h"
#include "core/random_source.h"
#include "core/settings.h"

struct TracePoint {
    float x;
    float y;
};

struct PointTrace {
    TracePoint* points = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    Bounds bounds; // of the points, as measureBounds gives them
};

// Room for capacity points (none for 0 or less). When the memory cannot be
// had, points stays null and capacity 0.
PointTrace allocatePointTrace(int32_t capacity);
void freePointTrace(PointTrace& trace);

// Pixels of a picture (32 or 16 bits) to set to 0 while the points are
// traced: those stores fill the time the chaos game spends waiting on each
// step before.
struct PixelsToClear {
    void* pixels = nullptr;
    int32_t bitsPerPixel = 32;
    const int32_t* indices = nullptr;
    int32_t count = 0;
};

// The points of measureBounds for the figure and the settings (seed 0, the
// same map choices, the same values), kept in the trace; replaces bounds as
// measureBounds does and leaves random where it leaves it. False, with
// nothing changed (and nothing cleared), when the trace cannot hold them.
// Sets the pixels of clearing to 0 on the way.
bool tracePoints(const Figure& figure, const Settings& settings, RandomSource& random, Bounds& bounds,
                 PointTrace& trace, const PixelsToClear& clearing = {});
