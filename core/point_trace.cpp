#include "core/point_trace.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/plot.h"
#include "core/random_source.h"

namespace {

WideMap widen(const AffineMap& map) { return WideMap{map.a, map.b, map.c, map.d, map.e, map.f}; }

} // namespace

PassSteps startPass(const Figure& figure)
{
    PassSteps pass{{widen(figure.maps[0]), widen(figure.maps[1]), widen(figure.maps[2]), widen(figure.maps[3])},
                   mapThresholds(figure),
                   0.0f,
                   0.0f,
                   0};
    seedPoint(figure, pass.x, pass.y);
    return pass;
}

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

namespace {

typedef float FloatQuad __attribute__((vector_size(16)));
typedef int32_t IntQuad __attribute__((vector_size(16)));

// The extent includePoint gives over the points in order. Without a NaN
// the smallest and the largest value are the same in any order, and have
// one bit pattern unless they are zeros of either sign (where the first
// one met stays); so the points are taken two at a time, x and y side by
// side, and only a pass with a NaN or a zero bound is scanned again in
// order.
BoundsScan scanPoints(const TracePoint* points, int32_t n)
{
    BoundsScan scan;
    FloatQuad low = {scan.minX, scan.minY, scan.minX, scan.minY};
    FloatQuad high = {scan.maxX, scan.maxY, scan.maxX, scan.maxY};
    IntQuad unordered = {0, 0, 0, 0};
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        FloatQuad pair;
        std::memcpy(&pair, &points[i], sizeof pair);
        low = pair < low ? pair : low;
        high = pair > high ? pair : high;
        unordered |= pair != pair;
    }
    for (; i < n; ++i)
        includePoint(scan, points[i].x, points[i].y);
    const auto lesser = [](float a, float b) { return a < b ? a : b; };
    const auto greater = [](float a, float b) { return a > b ? a : b; };
    scan.minX = lesser(scan.minX, lesser(low[0], low[2]));
    scan.minY = lesser(scan.minY, lesser(low[1], low[3]));
    scan.maxX = greater(scan.maxX, greater(high[0], high[2]));
    scan.maxY = greater(scan.maxY, greater(high[1], high[3]));
    const bool anyNaN = (unordered[0] | unordered[1] | unordered[2] | unordered[3]) != 0 ||
                        std::isnan(scan.minX) || std::isnan(scan.minY);
    if (anyNaN || scan.minX == 0 || scan.minY == 0 || scan.maxX == 0 || scan.maxY == 0) {
        scan = BoundsScan{};
        for (i = 0; i < n; ++i)
            includePoint(scan, points[i].x, points[i].y);
    }
    return scan;
}

// Points begin to end of the pass into the trace, clearing the pixel at
// clear[i] for each (none when Pixel is void): those stores do not wait on
// the chaos game, which waits on each step before.
template <typename Pixel>
void tracePass(PassSteps& steps, TracePoint* points, int32_t begin, int32_t end, Pixel* pixels, const int32_t* clear)
{
    PassSteps pass = steps; // a local copy, whose point stays in registers
    for (int32_t i = begin; i < end; ++i) {
        if constexpr (!std::is_void_v<Pixel>)
            pixels[clear[i]] = 0;
        points[i] = nextPoint(pass);
    }
    steps = pass;
}

template <typename Pixel>
void traceClearing(PassSteps& pass, TracePoint* points, int32_t n, const PixelsToClear& clearing)
{
    auto* pixels = static_cast<Pixel*>(clearing.pixels);
    // A pass of no points (a Quality of 0 or less) still clears the whole list.
    const int32_t traced = n > 0 ? n : 0;
    const int32_t both = clearing.count < traced ? clearing.count : traced;
    tracePass<Pixel>(pass, points, 0, both, pixels, clearing.indices);
    tracePass<void>(pass, points, both, n, nullptr, nullptr);
    for (int32_t i = both; i < clearing.count; ++i)
        pixels[clearing.indices[i]] = 0;
}

} // namespace

void endPass(const PassSteps& pass, int32_t n, PointTrace& trace)
{
    trace.count = n > 0 ? n : 0;
    trace.bounds = boundsOf(scanPoints(trace.points, trace.count));
    trace.stateAfter = pass.state;
}

bool tracePoints(const Figure& figure, const Settings& settings, RandomSource& random, Bounds& bounds,
                 PointTrace& trace, const PixelsToClear& clearing)
{
    const int32_t n = passPointCount(settings);
    if (n > trace.capacity)
        return false;
    PassSteps pass = startPass(figure);
    if (!clearing.pixels || clearing.count <= 0)
        tracePass<void>(pass, trace.points, 0, n, nullptr, nullptr);
    else if (clearing.bitsPerPixel == 32)
        traceClearing<uint32_t>(pass, trace.points, n, clearing);
    else
        traceClearing<uint16_t>(pass, trace.points, n, clearing);
    endPass(pass, n, trace);
    seed(random, trace.stateAfter);
    bounds = trace.bounds;
    return true;
}
