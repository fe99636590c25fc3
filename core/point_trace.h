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
    uint32_t stateAfter = 0; // the random state the pass ends with
};

// A map's coefficients converted to double once, as applyMap converts them
// for every point.
struct WideMap {
    double a, b, c, d, e, f;
};

// The chaos game of one pass taken a point at a time, for loops that do
// other work between its steps: the pass's maps, the point and the random
// state.
struct PassSteps {
    WideMap maps[4];
    MapThresholds thresholds;
    float x, y;
    uint32_t state;
};

// The pass of measureBounds for the figure: seedPoint's point and seed 0.
PassSteps startPass(const Figure& figure);
// The next point: applyMap, step for step, with the map the next draw
// chooses.
inline TracePoint nextPoint(PassSteps& pass)
{
    const WideMap& map = pass.maps[chooseMap(pass.thresholds, nextFrom(pass.state))];
    const double oldX = pass.x;
    const double oldY = pass.y;
    pass.x = static_cast<float>((map.a * oldX + map.b * oldY) + map.e);
    pass.y = static_cast<float>((map.c * oldX + map.d * oldY) + map.f);
    return TracePoint{pass.x, pass.y};
}
// Ends a pass whose n points (none for 0 or less) are in trace.points: the
// count, the bounds and the random state after it.
void endPass(const PassSteps& pass, int32_t n, PointTrace& trace);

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
