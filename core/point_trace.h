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

// The points of measureBounds for the figure and the settings (seed 0, the
// same map choices, the same values), kept in the trace; replaces bounds as
// measureBounds does and leaves random where it leaves it. False, with
// nothing changed, when the trace cannot hold them.
bool tracePoints(const Figure& figure, const Settings& settings, RandomSource& random, Bounds& bounds,
                 PointTrace& trace);
