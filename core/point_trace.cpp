#include "core/point_trace.h"

#include <cstdlib>

#include "core/plot.h"
#include "core/random_source.h"

namespace {

// A map's coefficients converted to double once, as applyMap converts them
// for every point.
struct WideMap {
    double a, b, c, d, e, f;
};

WideMap widen(const AffineMap& map) { return WideMap{map.a, map.b, map.c, map.d, map.e, map.f}; }

} // namespace

PointTrace allocatePointTrace(int32_t capacity)
{
    PointTrace trace;
    if (capacity <= 0)
        return trace;
    trace.points = static_cast<TracePoint*>(std::malloc(static_cast<size_t>(capacity) * sizeof(TracePoint)));
    if (trace.points)
        trace.capacity = capacity;
    return trace;
}

void freePointTrace(PointTrace& trace)
{
    std::free(trace.points);
    trace = PointTrace{};
}

bool tracePoints(const Figure& figure, const Settings& settings, RandomSource& random, Bounds& bounds,
                 PointTrace& trace)
{
    const int32_t n = passPointCount(settings);
    if (n > trace.capacity)
        return false;
    const WideMap maps[4] = {widen(figure.maps[0]), widen(figure.maps[1]), widen(figure.maps[2]),
                             widen(figure.maps[3])};
    const MapThresholds thresholds = mapThresholds(figure);
    BoundsScan scan;
    float x, y;
    seedPoint(figure, x, y);
    uint32_t state = 0;
    for (int32_t i = 0; i < n; ++i) {
        // applyMap, step for step.
        const WideMap& map = maps[chooseMap(thresholds, nextFrom(state))];
        const double oldX = x;
        const double oldY = y;
        x = static_cast<float>((map.a * oldX + map.b * oldY) + map.e);
        y = static_cast<float>((map.c * oldX + map.d * oldY) + map.f);
        trace.points[i] = TracePoint{x, y};
        includePoint(scan, x, y);
    }
    seed(random, state);
    trace.count = n > 0 ? n : 0;
    trace.bounds = bounds = boundsOf(scan);
    return true;
}
