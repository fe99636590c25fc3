#include "core/trace_plot.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/plot.h"

namespace {

// Clearing one listed pixel costs about as much as clearing this many bytes
// of the whole image (about 1.1 ns on the machine measured), since the
// stores land on scattered cache lines.
constexpr size_t bytesPerListedClear = 64;

template <typename Pixel>
struct PixelValues {
    Pixel of[256]; // the pixel written for each intensity
    // The same for each sum of a row term and a column term (0 to 510),
    // whose half is the intensity.
    Pixel ofSum[511];
};

template <typename Pixel>
void fillSums(PixelValues<Pixel>& values)
{
    for (int sum = 0; sum < 511; ++sum)
        values.ofSum[sum] = values.of[sum >> 1];
}

PixelValues<uint32_t> pixelValues32(const LightingTable& lighting, const ColourSigns& signs)
{
    PixelValues<uint32_t> values{};
    for (int level = 0; level < 256; ++level)
        if (lighting.lit || level == lighting.k)
            values.of[level] = pixel32(static_cast<uint8_t>(level), signs);
    fillSums(values);
    return values;
}

PixelValues<uint16_t> pixelValues16(const LightingTable& lighting)
{
    PixelValues<uint16_t> values{};
    for (int level = 0; level < 256; ++level)
        if (lighting.lit || level == lighting.k)
            values.of[level] = pixel16(static_cast<uint8_t>(level));
    fillSums(values);
    return values;
}

// What a plotting loop does beside each point: nothing, or the next step of
// another pass of the chaos game, whose chain of dependent steps leaves
// most of the machine idle while the plotting, whose points do not depend
// on each other, fills it.
struct NoPassAlong {
    int32_t count = 0;
    void step(int32_t) {}
};

struct PassAlong {
    PassSteps pass;
    TracePoint* points;
    int32_t count; // the points the pass takes: as many as the trace plotted
    void step(int32_t i) { points[i] = nextPoint(pass); }
};

// Whether every point of the trace falls on a column from 0 to w and a row
// from 0 to h, so that the conversions need no range test, the index cannot
// wrap and the lighting table holds every term. That holds when bounds are
// the trace's own with finite spans: a NaN, once reached, never leaves a
// pass and so ends as a minimum, and an infinity becomes a bound; so every
// point is finite and lies between the minimum and the maximum. The span, rounded to
// a float, is within 2^-24 of the difference it comes from (exactly it when
// below the normal range, where differences of floats are floats), which
// moves no quotient past w or h while these stay below 2^23.
bool regularTrace(const PointTrace& trace, const LightingTable& lighting, const Bounds& bounds)
{
    const Bounds& b = trace.bounds;
    const auto finite = [](float v) { return std::isfinite(v); };
    const int64_t w = lighting.width;
    const int64_t h = lighting.height;
    // A finite span (maximum - minimum) has a finite minimum.
    return std::memcmp(&b, &bounds, sizeof b) == 0 && finite(b.spanX) && finite(b.spanY) && b.spanX > 0 &&
           b.spanY > 0 && w < (1 << 23) && h < (1 << 23) &&
           (w + 1) * (h + 1) <= INT64_C(0x80000000) && (!lighting.lit || lighting.terms);
}

// The points' columns and rows as pointColumn and pointRow give them, the
// index wrapping in 32 bits, the intensity only for points inside; with
// every range test, for any trace and bounds.
template <typename Pixel, typename Along>
int32_t plotAnyPoints(const PointTrace& trace, const LightingTable& lighting, const Bounds& bounds,
                      const PixelValues<Pixel>& values, Pixel* pixels, int32_t* listed, Along& along)
{
    const int32_t w = lighting.width;
    const int32_t h = lighting.height;
    const double minX = bounds.minX;
    const double minY = bounds.minY;
    const double spanX = bounds.spanX;
    const double spanY = bounds.spanY;
    const double width = w;
    const double height = h;
    // An index counts as inside when 0 <= index < w x h as a signed 32-bit value.
    const int64_t area = static_cast<int64_t>(w) * h;
    const auto pixelCount = static_cast<uint32_t>(area < INT64_C(0x80000000) ? area : INT64_C(0x80000000));
    int32_t count = 0;
    const int32_t n = trace.count;
    for (int32_t i = 0; i < n; ++i) {
        // Read before the pass along may write the same place.
        const TracePoint point = trace.points[i];
        along.step(i);
        const double columnValue = (static_cast<double>(point.x) - minX) / spanX * width;
        const double rowValue = height - (static_cast<double>(point.y) - minY) / spanY * height;
        const int32_t column = truncateToInt(columnValue);
        const int32_t row = truncateToInt(rowValue);
        const uint32_t index = static_cast<uint32_t>(column) + static_cast<uint32_t>(w) * static_cast<uint32_t>(row);
        if (index >= pixelCount)
            continue;
        pixels[index] = values.of[tableIntensity(lighting, column, row)];
        listed[count++] = static_cast<int32_t>(index);
    }
    return count;
}

// Two doubles, two floats and two 32-bit integers, one lane each for x and
// y: every operation is the lane's own IEEE operation, rounded as the
// scalar one is (SSE2 on x86, NEON on ARM, plain code elsewhere).
typedef double DoublePair __attribute__((vector_size(16)));
typedef float FloatPair __attribute__((vector_size(8)));
typedef int32_t IntPair __attribute__((vector_size(8)));

// A point's x and y, each converted to double exactly: one instruction
// with SSE2, which the compiler does not find by itself.
inline DoublePair widenPoint(const TracePoint& point)
{
#if defined(__SSE2__)
    double both;
    std::memcpy(&both, &point, sizeof both);
    return _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(&both)));
#else
    FloatPair pair;
    std::memcpy(&pair, &point, sizeof pair);
    return __builtin_convertvector(pair, DoublePair);
#endif
}

// The same for a regular trace, whose conversions need no range test. The
// column and row values, (x - minX) / spanX x w and h - (y - minY) / spanY x
// h, are first taken with one product by w / spanX and h / spanY instead of
// the divisions, which cost several times as much. Each of those roundings
// moves a value by at most 2^-53 of w or h, and the subtraction from h by at
// most 2^-53 of h once more, so the estimate lies within 6 x 2^-53 x 2^23 =
// 6 x 2^-30 of the exact value. Where it lies further than 2^-20 from every
// whole number both truncate alike; a point nearer to one (every point on
// a bound, for a start) is taken again through the divisions, each step
// the scalar one (the column's product negated and subtracted from 0 comes
// back unchanged).
template <typename Pixel, bool lit, typename Along>
int32_t plotRegularPoints(const PointTrace& trace, const LightingTable& lighting, const Bounds& bounds,
                          const PixelValues<Pixel>& values, Pixel* pixels, int32_t* listed, Along& along)
{
    const int32_t w = lighting.width;
    const int32_t h = lighting.height;
    const uint8_t* rowTerms = lighting.terms;
    // Flat lighting has no table: no address may be formed from its null.
    const uint8_t* columnTerms = lit ? rowTerms + (h + 1) : nullptr;
    const Pixel flat = values.of[lighting.k];
    const DoublePair minimum = {bounds.minX, bounds.minY};
    const DoublePair span = {bounds.spanX, bounds.spanY};
    const DoublePair size = {static_cast<double>(-w), static_cast<double>(h)};
    const DoublePair origin = {0.0, static_cast<double>(h)};
    const DoublePair scale = size / span;
    const DoublePair band = {0x1p-20, 0x1p-20};
    // Row h, below the last one, is the only place outside the picture.
    const auto pixelCount = static_cast<uint32_t>(w) * static_cast<uint32_t>(h);
    int32_t count = 0;
    const auto* points = trace.points;
    const int32_t n = trace.count;
    for (int32_t i = 0; i < n; ++i) {
        const TracePoint point = points[i];
        along.step(i);
        const DoublePair offset = widenPoint(point) - minimum;
        const DoublePair estimate = origin - offset * scale;
        IntPair place = __builtin_convertvector(estimate - band, IntPair);
        const IntPair above = __builtin_convertvector(estimate + band, IntPair);
        int64_t placeBits, aboveBits;
        std::memcpy(&placeBits, &place, sizeof placeBits);
        std::memcpy(&aboveBits, &above, sizeof aboveBits);
        if (placeBits != aboveBits)
            place = __builtin_convertvector(origin - offset / span * size, IntPair);
        const int32_t column = place[0];
        const int32_t row = place[1];
        const auto index = static_cast<uint32_t>(column) + static_cast<uint32_t>(w) * static_cast<uint32_t>(row);
        if (index >= pixelCount)
            continue;
        if constexpr (lit)
            pixels[index] = values.ofSum[rowTerms[row] + columnTerms[column]];
        else
            pixels[index] = flat;
        listed[count++] = static_cast<int32_t>(index);
    }
    return count;
}

// The plotting, with the pass along (its point kept in registers by a
// local copy), one step for each point plotted.
template <typename Pixel, typename Along>
int32_t plotPoints(const PointTrace& trace, const LightingTable& lighting, const Bounds& bounds,
                   const PixelValues<Pixel>& values, Pixel* pixels, int32_t* listed, Along& passAlong)
{
    Along along = passAlong;
    int32_t count;
    if (!regularTrace(trace, lighting, bounds))
        count = plotAnyPoints(trace, lighting, bounds, values, pixels, listed, along);
    else if (lighting.lit)
        count = plotRegularPoints<Pixel, true>(trace, lighting, bounds, values, pixels, listed, along);
    else
        count = plotRegularPoints<Pixel, false>(trace, lighting, bounds, values, pixels, listed, along);
    passAlong = along;
    return count;
}

} // namespace

WrittenPixels allocateWrittenPixels(int32_t capacity)
{
    WrittenPixels written;
    if (capacity <= 0)
        return written;
    written.indices = static_cast<int32_t*>(std::malloc(static_cast<size_t>(capacity) * sizeof(int32_t)));
    if (written.indices)
        written.capacity = capacity;
    return written;
}

void freeWrittenPixels(WrittenPixels& written)
{
    std::free(written.indices);
    written = WrittenPixels{};
}

namespace {

template <typename Along>
bool plotTraceWith(const PointTrace& trace, const LightingTable& lighting, const Settings& settings,
                   const Bounds& bounds, const ColourSigns& signs, FrameImage& image, WrittenPixels& written,
                   Along& along)
{
    if (trace.count > written.capacity - written.count)
        return false;
    if (!image.pixels || image.width <= 0 || image.height <= 0) {
        for (int32_t i = 0; i < along.count; ++i)
            along.step(i);
        return true;
    }
    const LightingTable used = lightingTableFits(lighting, image.width, image.height, image.bitsPerPixel, settings)
                                   ? lighting
                                   : formulaLighting(image.width, image.height, image.bitsPerPixel, settings);
    int32_t* listed = written.indices + written.count;
    if (image.bitsPerPixel == 32)
        written.count += plotPoints(trace, used, bounds, pixelValues32(used, signs),
                                    static_cast<uint32_t*>(image.pixels), listed, along);
    else
        written.count +=
            plotPoints(trace, used, bounds, pixelValues16(used), static_cast<uint16_t*>(image.pixels), listed, along);
    return true;
}

} // namespace

bool plotTrace(const PointTrace& trace, const LightingTable& lighting, const Settings& settings, const Bounds& bounds,
               const ColourSigns& signs, FrameImage& image, WrittenPixels& written)
{
    NoPassAlong nothing;
    return plotTraceWith(trace, lighting, settings, bounds, signs, image, written, nothing);
}

bool plotTraceTracingAhead(PointTrace& trace, const LightingTable& lighting, const Settings& settings,
                           const Bounds& bounds, const ColourSigns& signs, FrameImage& image, WrittenPixels& written,
                           const Figure& aheadFigure)
{
    const int32_t n = passPointCount(settings);
    if (trace.count != (n > 0 ? n : 0))
        return false;
    // Each point is read for the plotting before the pass along writes its place.
    PassAlong along{startPass(aheadFigure), trace.points, n};
    if (!plotTraceWith(trace, lighting, settings, bounds, signs, image, written, along))
        return false;
    endPass(along.pass, n, trace);
    return true;
}

bool clearsOneByOne(const FrameImage& image, const WrittenPixels& written)
{
    return written.complete && static_cast<size_t>(written.count) * bytesPerListedClear < frameImageBytes(image);
}

void clearListedPixels(FrameImage& image, const WrittenPixels& written)
{
    if (!clearsOneByOne(image, written)) {
        clearFrameImage(image);
    } else if (image.bitsPerPixel == 32) {
        auto* pixels = static_cast<uint32_t*>(image.pixels);
        for (int32_t i = 0; i < written.count; ++i)
            pixels[written.indices[i]] = 0;
    } else {
        auto* pixels = static_cast<uint16_t*>(image.pixels);
        for (int32_t i = 0; i < written.count; ++i)
            pixels[written.indices[i]] = 0;
    }
}

void clearWrittenPixels(FrameImage& image, WrittenPixels& written)
{
    clearListedPixels(image, written);
    written.count = 0;
    written.complete = true;
}
