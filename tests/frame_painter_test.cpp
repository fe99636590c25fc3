// The fast frame path against the straightforward two passes: every picture,
// the bounds and the random source must come out bit for bit the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/frame_painter.h"
#include "core/lighting_table.h"
#include "core/morph.h"
#include "core/plot.h"
#include "core/random_source.h"
#include "app/animation.h"
#include "core/settings.h"
#include "tests/test_support.h"

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// What a frame leaves behind.
struct Outcome {
    std::vector<unsigned char> pixels;
    Bounds bounds;
    uint32_t randomState;
};

struct PictureCase;

// The engine state of a test, with the checks that read it.
class PainterChecks : protected EngineState {
protected:
    Outcome outcomeOf(const FrameImage& image) const
    {
        const auto* bytes = static_cast<const unsigned char*>(image.pixels);
        return Outcome{std::vector<unsigned char>(bytes, bytes + frameImageBytes(image)), bounds, random.state};
    }

    Outcome referenceOutcome(const Figure& figure, int32_t width, int32_t height, int32_t bitsPerPixel)
    {
        GuardedImage picture(width, height, bitsPerPixel);
        measureBounds(figure, settings, random, bounds);
        plotFigure(figure, settings, bounds, colourSigns, random, picture.image);
        return outcomeOf(picture.image);
    }

    void applyPictureCase(const PictureCase& c);
    void plotPointsAsPlotFigureDoes(const std::vector<TracePoint>& points, FrameImage& image) const;
};

bool sameBits(const Bounds& a, const Bounds& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSame(const Outcome& fast, const Outcome& reference)
{
    EXPECT_TRUE(fast.pixels == reference.pixels) << "pictures differ";
    EXPECT_TRUE(sameBits(fast.bounds, reference.bounds)) << "bounds differ";
    EXPECT_EQ(fast.randomState, reference.randomState);
}

struct FigureCase {
    std::string name;
    Figure figure;
};

void PrintTo(const FigureCase& c, std::ostream* out) { *out << c.name; }

Figure makeFigure(std::initializer_list<AffineMap> maps)
{
    Figure figure{};
    int j = 0;
    for (const AffineMap& map : maps)
        figure.maps[j++] = map;
    return figure;
}

// Presets as they are and deformed many times over, random figures with
// weights of any size and sign, and figures that collapse or blow up.
std::vector<FigureCase> figureCases()
{
    std::vector<FigureCase> cases;
    for (int i = 0; i < presetCount; ++i)
        cases.push_back({"Preset" + std::to_string(i), FigurePresets[i]});

    RandomSource source;
    FrameClock clock;
    for (int i = 0; i < 6; ++i) {
        Figure target = FigurePresets[(5 * i + 2) % presetCount];
        for (int step = 0; step < 40 * (i + 1); ++step) {
            clock.base = 1000000000u + 7u * static_cast<uint32_t>(step + 100 * i);
            const Figure base = target;
            deformFigure(target, base, Settings{}.IntensityDeformation, source, seedClockOf(clock));
        }
        cases.push_back({"Deformed" + std::to_string(i), target});
    }

    std::mt19937 random(20261222u);
    std::uniform_real_distribution<float> coefficient(-1.0f, 1.0f);
    std::uniform_real_distribution<float> translation(-5.0f, 5.0f);
    std::uniform_real_distribution<float> weight(-0.2f, 0.7f);
    for (int i = 0; i < 6; ++i) {
        Figure figure{};
        for (AffineMap& map : figure.maps)
            map = AffineMap{coefficient(random), coefficient(random), coefficient(random), coefficient(random),
                            translation(random), translation(random), weight(random)};
        cases.push_back({"Random" + std::to_string(i), figure});
    }

    // Running sums that fall and rise again: 0.6, 0.3, 0.8.
    cases.push_back({"FallingWeightSums", makeFigure({{0.5f, 0, 0, 0.5f, 0, 0, 0.6f},
                                                      {0.5f, 0, 0, 0.5f, 1, 0, -0.3f},
                                                      {0.5f, 0, 0, 0.5f, 0, 1, 0.5f},
                                                      {0.4f, 0.1f, -0.1f, 0.4f, 1, 1, 0.2f}})});
    // With y held at 1, ((1 + 2^-23) x + 2^30) - 2^30 keeps x at 1 when
    // summed left to right in double, and lets it grow in any other order.
    cases.push_back({"SumOrder", makeFigure({{0, 0, 0, 0, 1, 1, 0.5f},
                                             {1.00000012f, 1073741824.0f, 0, 1, -1073741824.0f, 0, 0.5f}})});
    cases.push_back({"AllZero", Figure{}});
    cases.push_back({"OneVerticalLine", makeFigure({{0, 0, 0, 0.5f, 0.25f, 0, 0.5f}, {0, 0, 0, 0.5f, 0.25f, 1, 0.5f}})});
    cases.push_back({"OneHorizontalLine", makeFigure({{0.5f, 0, 0, 0, 0, 0.25f, 0.5f}, {0.5f, 0, 0, 0, 1, 0.25f, 0.5f}})});
    cases.push_back({"NegativeZero", makeFigure({{-0.0f, 0, 0, -0.0f, -0.0f, -0.0f, 1}})});
    // x is +0 after the first map and flips between +0 and -0 under the
    // second (y is held below 0), which takes nearly every point: the first
    // point's -0 is both x bounds, though +0 follows at once.
    cases.push_back({"ZerosOfBothSigns", makeFigure({{0, 0, 0, 0.5f, 0, -1, 0.001f}, {-1, 0, 0, 0.5f, -0.0f, -1, 0.999f}})});
    cases.push_back({"Expanding", makeFigure({{1.5f, 0.2f, -0.1f, 1.7f, 1, 1, 0.5f}, {-2, 0, 0, 1.9f, 0, 3, 0.5f}})});
    cases.push_back({"NaNWeight", makeFigure({{0.5f, 0, 0, 0.5f, 0, 0, nan}, {0.5f, 0, 0, 0.5f, 1, 1, 0.5f}})});
    cases.push_back({"NaNCoefficient", makeFigure({{0.5f, nan, 0, 0.5f, 0, 0, 0.5f}, {0.5f, 0, 0, 0.5f, 1, 1, 0.5f}})});
    // x doubles to infinity and stays there; y falls to minus infinity.
    cases.push_back({"RunsOffToInfinity", makeFigure({{2, 0, 0, 0.5f, 0, 0, 1}})});
    cases.push_back({"FallsToMinusInfinity", makeFigure({{0.5f, 0, 0, 2, 0, -3, 1}})});
    cases.push_back({"InfiniteTranslation", makeFigure({{0.5f, 0, 0, 0.5f, inf, 0, 0.5f}, {0.5f, 0, 0, 0.5f, 1, -inf, 0.5f}})});
    // Points that now and then reach infinity, and from there NaN, which no
    // map leads back from.
    cases.push_back({"BlowsUpIntoNaN", makeFigure({{0, 0, 0, 0, 0.5f, 0.5f, 0.4f},
                                                   {0.5f, 0, 0, 0.5f, -3, -3, 0.4f},
                                                   {inf, 0, inf, 0, -inf, -inf, 0.2f}})});
    return cases;
}

struct PictureCase {
    int16_t quality;
    uint8_t lit;
    int32_t bitsPerPixel;
    int32_t width;
    int32_t height;
    int16_t brightness;
};

// Every combination of Quality 10, 40 and 100, lighting off and on, 32 and
// 16 bits, and the sizes; the brightness varies with them.
std::vector<PictureCase> pictureCases()
{
    const int16_t brightnesses[] = {250, 255, 7, 240, 130};
    const int32_t sizes[][2] = {{512, 384}, {41, 31}, {1, 1}, {2, 2}, {7, 3}, {3, 640}};
    std::vector<PictureCase> cases;
    int n = 0;
    for (int16_t quality : {10, 40, 100})
        for (uint8_t lit : {0, 1})
            for (int32_t bits : {32, 16})
                for (const auto& size : sizes)
                    cases.push_back({quality, lit, bits, size[0], size[1], brightnesses[n++ % 5]});
    return cases;
}

constexpr ColourSigns signChoices[] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};

std::string describe(const PictureCase& c, const ColourSigns& signs)
{
    return "Quality " + std::to_string(c.quality) + (c.lit ? " lit " : " flat ") + std::to_string(c.width) + "x" +
           std::to_string(c.height) + "x" + std::to_string(c.bitsPerPixel) + " Brightness " +
           std::to_string(c.brightness) + " signs " + std::to_string(signs.blueSign) + "," +
           std::to_string(signs.greenSign) + "," + std::to_string(signs.redSign);
}

void PainterChecks::applyPictureCase(const PictureCase& c)
{
    settings.Quality = c.quality;
    settings.on3D = c.lit;
    settings.Brightness = c.brightness;
}

class FastFigure : public testing::TestWithParam<FigureCase>, protected PainterChecks {};

TEST_P(FastFigure, DrawsTheReferencePictureAfterAnotherFigureAndAgainAsARepeat)
{
    const Figure& figure = GetParam().figure;
    // A different figure first, so that the painter must clear what it drew.
    const Figure& before = FigurePresets[std::memcmp(&figure, &FigurePresets[4], sizeof figure) == 0 ? 7 : 4];
    int n = 0;
    for (const PictureCase& c : pictureCases()) {
        applyPictureCase(c);
        colourSigns = signChoices[n++ % std::size(signChoices)];
        SCOPED_TRACE(describe(c, colourSigns));
        const Outcome reference = referenceOutcome(figure, c.width, c.height, c.bitsPerPixel);

        GuardedImage picture(c.width, c.height, c.bitsPerPixel);
        FramePainter painter = makeFramePainter(picture.image, settings);
        paintFrame(painter, before, settings, colourSigns, random, bounds, picture.image);
        paintFrame(painter, figure, settings, colourSigns, random, bounds, picture.image);
        expectSame(outcomeOf(picture.image), reference);

        // The run reseeds and replaces nothing else between two frames.
        seed(random, 12345);
        bounds = Bounds{};
        paintFrame(painter, figure, settings, colourSigns, random, bounds, picture.image);
        expectSame(outcomeOf(picture.image), reference);
        EXPECT_TRUE(picture.guardsIntact());
        freeFramePainter(painter);
        if (HasFailure())
            return;
    }
}

// A pass traced ahead is the pass the figure's own frame would trace: told
// the figure while the picture before is plotted, or during a repeat of it,
// the painter takes that trace; told another, it traces the figure itself.
// The picture after it must still clear everything it drew.
TEST_P(FastFigure, DrawsTheReferencePictureFromAPassTracedAheadOrAfterAWrongGuess)
{
    const Figure& figure = GetParam().figure;
    const Figure& before = FigurePresets[std::memcmp(&figure, &FigurePresets[4], sizeof figure) == 0 ? 7 : 4];
    const Figure& other = FigurePresets[std::memcmp(&figure, &FigurePresets[9], sizeof figure) == 0 ? 10 : 9];
    struct Foresight {
        const char* how;
        const Figure* told;   // the figure told while the picture before is painted
        bool repeatBefore;    // the picture before is painted twice, told only the second time
        bool taken;           // the figure's picture comes from the pass traced ahead
    };
    const Foresight ways[] = {
        {"traced while the picture before was plotted", &figure, false, true},
        {"traced while the picture before repeated", &figure, true, true},
        {"another figure foreseen", &other, false, false},
        {"the same figure foreseen", &before, false, false},
    };
    int n = 0;
    for (const PictureCase& c : pictureCases()) {
        applyPictureCase(c);
        colourSigns = signChoices[n++ % std::size(signChoices)];
        const Outcome reference = referenceOutcome(figure, c.width, c.height, c.bitsPerPixel);
        const Outcome referenceAfter = referenceOutcome(before, c.width, c.height, c.bitsPerPixel);
        for (const Foresight& way : ways) {
            SCOPED_TRACE(describe(c, colourSigns) + ", " + way.how);
            GuardedImage picture(c.width, c.height, c.bitsPerPixel);
            FramePainter painter = makeFramePainter(picture.image, settings);
            paintFrame(painter, before, settings, colourSigns, random, bounds, picture.image,
                       way.repeatBefore ? nullptr : way.told);
            if (way.repeatBefore)
                paintFrame(painter, before, settings, colourSigns, random, bounds, picture.image, way.told);
            seed(random, 12345);
            bounds = Bounds{};
            paintFrame(painter, figure, settings, colourSigns, random, bounds, picture.image, &before);
            expectSame(outcomeOf(picture.image), reference);
            // With no points there is no pass to take.
            EXPECT_EQ(painter.picturesForeseen, way.taken && c.quality > 0 ? 1u : 0u);
            paintFrame(painter, before, settings, colourSigns, random, bounds, picture.image, &figure);
            expectSame(outcomeOf(picture.image), referenceAfter);
            EXPECT_TRUE(picture.guardsIntact());
            freeFramePainter(painter);
            if (HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Figures, FastFigure, testing::ValuesIn(figureCases()),
                         [](const testing::TestParamInfo<FigureCase>& info) { return info.param.name; });

TEST(ChooseMap, TakesPickMapsMapForEveryDraw)
{
    for (const FigureCase& c : figureCases()) {
        const MapThresholds thresholds = mapThresholds(c.figure);
        RandomSource random;
        for (int32_t n = 0; n <= 32767; ++n) {
            seedForDraw(random, n);
            ASSERT_EQ(chooseMap(thresholds, n), pickMap(c.figure, random)) << c.name << " n " << n;
        }
    }
}

class TracePlot : public testing::Test, protected PainterChecks {};

TEST_F(TracePlot, PlotsLikePlotFigureUnderBoundsThatMissThePoints)
{
    // Bounds of other points put columns and rows outside the lighting
    // table, and some of those land inside the picture through the wrapping
    // index. plotFigure and the trace plotting both read bounds as they are.
    settings.Quality = 100;
    const int32_t w = 41, h = 31;
    const Figure& figure = FigurePresets[2];
    PointTrace trace = allocatePointTrace(passPointCount(settings));
    ASSERT_TRUE(tracePoints(figure, settings, random, bounds, trace));
    const Bounds measured = bounds;
    const Bounds shifted[] = {
        {measured.minX + measured.spanX / 2, measured.minY + measured.spanY / 3, measured.spanX / 4, measured.spanY / 5},
        {measured.minX - measured.spanX, measured.minY - 2 * measured.spanY, measured.spanX / 3, measured.spanY},
        {measured.minX, measured.minY, -measured.spanX, measured.spanY / 7},
        {measured.minX, measured.minY, 1e-30f, 1e-30f},
        {measured.minX, measured.minY, 0.0f, nan},
    };
    int outside = 0;
    for (uint8_t lit : {1, 0})
        for (const Bounds& b : shifted) {
            settings.on3D = lit;
            SCOPED_TRACE(testing::Message() << "lit " << int(lit) << " bounds " << b.minX << " " << b.minY << " "
                                            << b.spanX << " " << b.spanY);
            for (int32_t i = 0; i < trace.count; ++i) {
                bounds = b;
                const int32_t column = pointColumn(trace.points[i].x, bounds, w), row = pointRow(trace.points[i].y, bounds, h);
                const uint32_t index = static_cast<uint32_t>(column) + static_cast<uint32_t>(w) * static_cast<uint32_t>(row);
                outside += index < static_cast<uint32_t>(w * h) && (column < 0 || column > w || row < 0 || row > h);
            }
            GuardedImage reference(w, h, 32), fast(w, h, 32);
            bounds = b;
            plotFigure(figure, settings, bounds, colourSigns, random, reference.image);
            LightingTable table = makeLightingTable(w, h, 32, settings);
            WrittenPixels written = allocateWrittenPixels(trace.count);
            ASSERT_TRUE(plotTrace(trace, table, settings, bounds, colourSigns, fast.image, written));
            EXPECT_TRUE(outcomeOf(fast.image).pixels == outcomeOf(reference.image).pixels);
            EXPECT_TRUE(fast.guardsIntact());
            // The list names every pixel written.
            clearWrittenPixels(fast.image, written);
            EXPECT_TRUE(fast.writtenPixels().empty());
            freeWrittenPixels(written);
            freeLightingTable(table);
        }
    EXPECT_GT(outside, 0) << "no point tried the lighting's fallback";
    freePointTrace(trace);
}

// plotFigure's step for each given point: column, row, wrapping index,
// intensity and pixel, written only inside.
void PainterChecks::plotPointsAsPlotFigureDoes(const std::vector<TracePoint>& points, FrameImage& image) const
{
    const int32_t w = image.width, h = image.height;
    const int32_t k = baseIntensity(settings.Brightness, image.bitsPerPixel);
    for (const TracePoint& p : points) {
        const int32_t column = pointColumn(p.x, bounds, w), row = pointRow(p.y, bounds, h);
        const auto index = static_cast<int32_t>(static_cast<uint32_t>(column) + static_cast<uint32_t>(w) * static_cast<uint32_t>(row));
        const uint8_t intensity = pointIntensity(k, settings.on3D != 0, column, row, w, h);
        if (index < 0 || index >= w * h)
            continue;
        if (image.bitsPerPixel == 32)
            static_cast<uint32_t*>(image.pixels)[index] = pixel32(intensity, colourSigns);
        else
            static_cast<uint16_t*>(image.pixels)[index] = pixel16(intensity);
    }
}

// A trace of the points, with the bounds a pass over them finds.
PointTrace handMadeTrace(const std::vector<TracePoint>& points)
{
    PointTrace trace = allocatePointTrace(static_cast<int32_t>(points.size()));
    BoundsScan scan;
    for (const TracePoint& p : points) {
        trace.points[trace.count++] = p;
        includePoint(scan, p.x, p.y);
    }
    trace.bounds = boundsOf(scan);
    return trace;
}

TEST_F(TracePlot, TracesWithInfinitiesAndNaNsPlotAsTheirPointsWould)
{
    // Traces made by hand, with the bounds a pass over them finds: points
    // at infinity make a span infinite, a NaN at the end a minimum NaN, and
    // a range beyond the floats a span that overflows.
    const std::vector<std::vector<TracePoint>> traces = {
        {{0, 0}, {1, 1}, {inf, 0.5f}, {0.5f, 0.25f}, {0.25f, 0.75f}},
        {{0, 0}, {1, 1}, {0.5f, -inf}, {0.75f, 0.5f}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {nan, 0.25f}},
        {{-3e38f, 0}, {3e38f, 1}, {0, 0.5f}, {1e38f, 0.25f}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0.999f, 0.001f}},
        {{0, 0.5f}, {1, 0.5f}, {0.25f, 0.5f}},
        {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.25f}},
    };
    for (uint8_t lit : {1, 0})
        for (int32_t bits : {32, 16})
            for (const auto& points : traces) {
                settings.on3D = lit;
                SCOPED_TRACE(testing::Message() << "lit " << int(lit) << " bits " << bits << " trace of "
                                                << points.front().x << " ... " << points.back().x);
                PointTrace trace = handMadeTrace(points);
                bounds = trace.bounds;
                GuardedImage reference(41, 31, bits), fast(41, 31, bits);
                plotPointsAsPlotFigureDoes(points, reference.image);
                LightingTable table = makeLightingTable(41, 31, bits, settings);
                WrittenPixels written = allocateWrittenPixels(trace.count);
                ASSERT_TRUE(plotTrace(trace, table, settings, bounds, colourSigns, fast.image, written));
                EXPECT_FALSE(reference.writtenPixels().empty());
                EXPECT_TRUE(outcomeOf(fast.image).pixels == outcomeOf(reference.image).pixels);
                EXPECT_TRUE(fast.guardsIntact());
                freeWrittenPixels(written);
                freeLightingTable(table);
                freePointTrace(trace);
            }
}

TEST_F(TracePlot, PointsOnAndBesideWholeColumnsAndRowsLandWherePlotFigurePutsThem)
{
    // The nearest floats to every column and row boundary and their
    // neighbours, where a value taken any other way than plotFigure takes it
    // can truncate to the next column or row; each listed pixel must be the
    // one of pointColumn and pointRow, in order.
    settings.on3D = 1;
    std::mt19937 random(20261225u);
    std::uniform_real_distribution<float> place(-4.0f, 4.0f);
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{41, 31}, std::pair{1023, 767}})
      for (int b = 0; b < 12; ++b) {
        const float minX = place(random), minY = place(random);
        const float maxX = minX + std::ldexp(1.0f + place(random) / 8, b % 4);
        const float maxY = minY + std::ldexp(1.0f + place(random) / 8, b % 3);
        SCOPED_TRACE(testing::Message() << w << "x" << h << " x " << minX << " to " << maxX << ", y " << minY
                                        << " to " << maxY);
        std::vector<TracePoint> points = {{minX, minY}, {maxX, maxY}};
        const auto near = [](double bound, double span, int32_t k, int32_t size, int step) {
            float v = static_cast<float>(bound + span * k / size);
            for (; step > 0; --step)
                v = std::nextafter(v, inf);
            for (; step < 0; ++step)
                v = std::nextafter(v, -inf);
            return v;
        };
        for (int32_t k = 0; k <= std::max(w, h); ++k)
            for (int step = -2; step <= 2; ++step)
                points.push_back({std::clamp(near(minX, maxX - minX, k % (w + 1), w, step), minX, maxX),
                                  std::clamp(near(minY, maxY - minY, k % (h + 1), h, -step), minY, maxY)});
        PointTrace trace = handMadeTrace(points);
        bounds = trace.bounds;
        std::vector<int32_t> expected;
        for (const TracePoint& p : points) {
            const int64_t index = pointColumn(p.x, bounds, w) + int64_t{w} * pointRow(p.y, bounds, h);
            if (index >= 0 && index < int64_t{w} * h)
                expected.push_back(static_cast<int32_t>(index));
        }
        GuardedImage reference(w, h, 32), fast(w, h, 32);
        plotPointsAsPlotFigureDoes(points, reference.image);
        LightingTable table = makeLightingTable(w, h, 32, settings);
        WrittenPixels written = allocateWrittenPixels(trace.count);
        ASSERT_TRUE(plotTrace(trace, table, settings, bounds, colourSigns, fast.image, written));
        EXPECT_EQ(std::vector<int32_t>(written.indices, written.indices + written.count), expected);
        EXPECT_TRUE(outcomeOf(fast.image).pixels == outcomeOf(reference.image).pixels);
        freeWrittenPixels(written);
        freeLightingTable(table);
        freePointTrace(trace);
    }
}

TEST_F(TracePlot, ClearingTheListedPixelsLeavesAllZero)
{
    // Few points in a large picture are cleared one by one, many in a small
    // one by clearing it all; either way nothing stays behind.
    for (const auto& [quality, w, h] : {std::tuple{10, 640, 480}, std::tuple{100, 64, 48}, std::tuple{100, 640, 480}})
        for (int32_t bits : {32, 16}) {
            settings.Quality = static_cast<int16_t>(quality);
            GuardedImage picture(w, h, bits);
            FramePainter painter = makeFramePainter(picture.image, settings);
            for (int i = 0; i < presetCount; ++i)
                paintFrame(painter, FigurePresets[i], settings, colourSigns, random, bounds, picture.image);
            ASSERT_FALSE(picture.writtenPixels().empty());
            clearWrittenPixels(picture.image, painter.written);
            EXPECT_TRUE(picture.writtenPixels().empty()) << quality << " " << w << "x" << h << "x" << bits;
            EXPECT_TRUE(picture.guardsIntact());
            freeFramePainter(painter);
        }
}

TEST_F(TracePlot, APictureOfFewerPointsClearsEveryPixelOfTheOneBefore)
{
    // The pixels of the picture before are cleared while the next one's
    // points are traced; a pass of fewer points than that picture has
    // pixels must still clear them all.
    for (int32_t bits : {32, 16}) {
        settings.Quality = 40; // few enough points to be cleared one by one
        GuardedImage picture(640, 480, bits);
        FramePainter painter = makeFramePainter(picture.image, settings);
        paintFrame(painter, FigurePresets[3], settings, colourSigns, random, bounds, picture.image);
        settings.Quality = 10;
        paintFrame(painter, FigurePresets[2], settings, colourSigns, random, bounds, picture.image);
        EXPECT_TRUE(outcomeOf(picture.image).pixels ==
                    referenceOutcome(FigurePresets[2], 640, 480, bits).pixels) << bits << " bits";
        EXPECT_TRUE(picture.guardsIntact());
        freeFramePainter(painter);
    }
}

class LightingTableTest : public testing::Test, protected EngineState {};

TEST_F(LightingTableTest, GivesTheFormulasIntensityEverywhere)
{
    const int32_t extremes[] = {std::numeric_limits<int32_t>::min(), -70000, 70000, std::numeric_limits<int32_t>::max()};
    for (uint8_t lit : {0, 1})
        for (int16_t brightness : {250, 255, 1, 0, -6})
            for (int32_t bits : {32, 16})
                for (const auto& size : {std::pair{41, 31}, std::pair{512, 384}, std::pair{1, 1}, std::pair{2, 3}}) {
                    settings.on3D = lit;
                    settings.Brightness = brightness;
                    const auto [w, h] = size;
                    LightingTable table = makeLightingTable(w, h, bits, settings);
                    ASSERT_TRUE(lightingTableFits(table, w, h, bits, settings));
                    const int32_t k = baseIntensity(settings.Brightness, bits);
                    std::vector<int32_t> columns, rows;
                    for (int32_t c = -3; c <= w + 3; ++c)
                        columns.push_back(c);
                    for (int32_t r = -3; r <= h + 3; ++r)
                        rows.push_back(r);
                    columns.insert(columns.end(), std::begin(extremes), std::end(extremes));
                    rows.insert(rows.end(), std::begin(extremes), std::end(extremes));
                    for (int32_t column : columns)
                        for (int32_t row : rows)
                            ASSERT_EQ(tableIntensity(table, column, row), pointIntensity(k, lit, column, row, w, h))
                                << "column " << column << " row " << row << " of " << w << "x" << h << " k " << k;
                    freeLightingTable(table);
                }
}

TEST_F(LightingTableTest, AColumnOfWidthWrapsWithItsOwnLighting)
{
    // K 250 in a 41 x 31 picture: column 41 of row 10 is the first pixel of
    // row 11, lit as Tx 262 and Ty -84 make it.
    settings.Brightness = 250;
    LightingTable table = makeLightingTable(41, 31, 32, settings);
    EXPECT_EQ(tableIntensity(table, 41, 10), 205);
    EXPECT_EQ(tableIntensity(table, 20, 15), 250);
    EXPECT_EQ(tableIntensity(table, 0, 0), 0);
    freeLightingTable(table);
}

TEST_F(LightingTableTest, NoLongerFitsWhenTheSettingsChange)
{
    LightingTable table = makeLightingTable(64, 48, 32, settings);
    EXPECT_FALSE(lightingTableFits(table, 64, 48, 16, settings));
    EXPECT_FALSE(lightingTableFits(table, 65, 48, 32, settings));
    settings.on3D = 0;
    EXPECT_FALSE(lightingTableFits(table, 64, 48, 32, settings));
    settings.on3D = 1;
    settings.Brightness = 200;
    EXPECT_FALSE(lightingTableFits(table, 64, 48, 32, settings));
    freeLightingTable(table);
}

class FramePainterTest : public testing::Test, protected PainterChecks {};

// A pixel that the picture of the figure has written.
int64_t someWrittenPixel(const GuardedImage& picture)
{
    const std::vector<int64_t> written = picture.writtenPixels();
    return written.empty() ? -1 : written[written.size() / 2];
}

void markPixel(GuardedImage& picture, int64_t index)
{
    static_cast<uint32_t*>(picture.image.pixels)[index] = 0x00123456u;
}

struct RepeatCase {
    const char* name;
    Figure figure;
    uint8_t lit;
};

TEST_F(FramePainterTest, ARepeatKeepsThePictureAndAnyChangeDrawsAnew)
{
    Figure withNaN = FigurePresets[2];
    withNaN.maps[3].a = nan;
    // A NaN figure repeats like any other: every point falls on pixel 0,
    // which lighting would leave black.
    const RepeatCase cases[] = {{"preset 0", FigurePresets[0], 1}, {"NaN", withNaN, 0}};
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<EngineState&>(*this) = EngineState{};
        settings.on3D = c.lit;
        GuardedImage picture(128, 96, 32);
        FramePainter painter = makeFramePainter(picture.image, settings);
        paintFrame(painter, c.figure, settings, colourSigns, random, bounds, picture.image);
        const int64_t marked = someWrittenPixel(picture);
        ASSERT_GE(marked, 0);

        // Same figure, signs and settings: nothing is cleared or plotted.
        markPixel(picture, marked);
        paintFrame(painter, c.figure, settings, colourSigns, random, bounds, picture.image);
        EXPECT_EQ(picture.pixel(marked), 0x00123456u);

        struct Change {
            const char* what;
            void (*apply)(EngineState&, Figure&);
        };
        const Change changes[] = {
            {"colour signs",
             [](EngineState& e, Figure&) { e.colourSigns.greenSign = static_cast<int16_t>(-e.colourSigns.greenSign); }},
            {"Brightness",
             [](EngineState& e, Figure&) { e.settings.Brightness = static_cast<int16_t>(e.settings.Brightness - 10); }},
            {"on3D", [](EngineState& e, Figure&) { e.settings.on3D = static_cast<uint8_t>(!e.settings.on3D); }},
            // Fewer points than the painter was made for: still its own path.
            {"Quality", [](EngineState& e, Figure&) { e.settings.Quality = static_cast<int16_t>(e.settings.Quality - 10); }},
            {"a coefficient", [](EngineState&, Figure& f) { f.maps[1].e = std::nextafter(f.maps[1].e, 1.0f); }},
            {"zero for negative zero", [](EngineState&, Figure& f) { f.maps[0].e = -f.maps[0].e; }},
        };
        Figure changed = c.figure;
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            change.apply(*this, changed);
            markPixel(picture, marked);
            paintFrame(painter, changed, settings, colourSigns, random, bounds, picture.image);
            expectSame(outcomeOf(picture.image), referenceOutcome(changed, 128, 96, 32));
        }
        freeFramePainter(painter);
    }
}

TEST_F(FramePainterTest, MoreQualityThanItWasMadeForFallsBackToTheTwoPasses)
{
    settings.Quality = 10;
    GuardedImage picture(200, 150, 32);
    FramePainter painter = makeFramePainter(picture.image, settings);
    settings.Quality = 40;
    paintFrame(painter, FigurePresets[1], settings, colourSigns, random, bounds, picture.image);
    expectSame(outcomeOf(picture.image), referenceOutcome(FigurePresets[1], 200, 150, 32));
    // Back within its buffers, it must still clear all of the larger picture.
    settings.Quality = 10;
    paintFrame(painter, FigurePresets[11], settings, colourSigns, random, bounds, picture.image);
    expectSame(outcomeOf(picture.image), referenceOutcome(FigurePresets[11], 200, 150, 32));
    EXPECT_TRUE(picture.guardsIntact());
    freeFramePainter(painter);
}

// The changes a painted picture lists hold every pixel that differs from the
// picture before it; a repeat lists none; the two passes list nothing and
// say so; the serial counts every picture.
TEST_F(FramePainterTest, ListsEveryPixelThatChangedSinceThePictureBefore)
{
    for (const int32_t bits : {32, 16}) {
        SCOPED_TRACE(bits);
        static_cast<EngineState&>(*this) = EngineState{};
        settings.Quality = 10;
        GuardedImage picture(160, 120, bits);
        FramePainter painter = makeFramePainter(picture.image, settings);
        const size_t bytes = frameImageBytes(picture.image);
        const int32_t pixelBytes = bytesPerPixel(bits);
        // Presets in turn, a repeat, more points than the lists hold, and back.
        struct Step {
            int preset;
            int16_t quality;
            bool listed;
        };
        const Step steps[] = {{0, 10, true}, {1, 10, true}, {1, 10, true}, {5, 40, false}, {7, 10, false},
                              {9, 10, true}, {11, 10, true}};
        uint32_t serial = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.preset);
            const auto* pixels = static_cast<const unsigned char*>(picture.image.pixels);
            const std::vector<unsigned char> before(pixels, pixels + bytes);
            settings.Quality = step.quality;
            paintFrame(painter, FigurePresets[step.preset], settings, colourSigns, random, bounds, picture.image);
            const PictureChanges& changes = picture.image.changes;
            EXPECT_EQ(changes.serial, ++serial);
            ASSERT_EQ(changes.listed, step.listed);
            // Only the repeat may go unsent by a display that showed the picture before.
            EXPECT_EQ(pictureUnchangedSince(changes, serial - 1), &step == &steps[2]);
            if (!changes.listed)
                continue;
            std::vector<bool> listed(bytes / pixelBytes, false);
            for (int32_t k = 0; k < changes.clearedCount; ++k)
                listed[changes.cleared[k]] = true;
            for (int32_t k = 0; k < changes.writtenCount; ++k)
                listed[changes.written[k]] = true;
            size_t differing = 0;
            for (size_t i = 0; i < listed.size(); ++i) {
                if (std::memcmp(&before[i * pixelBytes], pixels + i * pixelBytes, pixelBytes) != 0) {
                    ++differing;
                    ASSERT_TRUE(listed[i]) << "pixel " << i << " changed unlisted";
                }
            }
            if (&step == &steps[2])
                EXPECT_EQ(changes.clearedCount + changes.writtenCount, 0) << "a repeat changes nothing";
            else
                EXPECT_GT(differing, 0u);
        }
        EXPECT_TRUE(picture.guardsIntact());
        freeFramePainter(painter);
    }
}

TEST(PictureUnchanged, OnlyAnEmptyListRightAfterThePictureShown)
{
    const int32_t one[] = {5};
    struct Case {
        PictureChanges changes;
        uint32_t shownSerial;
        bool unchanged;
    };
    const Case cases[] = {
        {{8, true, nullptr, 0, nullptr, 0}, 7, true},
        {{8, true, nullptr, 0, nullptr, 0}, 6, false},         // a picture between was never shown
        {{8, true, nullptr, 0, nullptr, 0}, 8, false},
        {{8, true, nullptr, 0, nullptr, 0}, 0, false},         // nothing shown that can be relied on
        {{1, true, nullptr, 0, nullptr, 0}, 0xFFFFFFFFu, true}, // across the wrap, which skips 0
        {{8, false, nullptr, 0, nullptr, 0}, 7, false},        // any pixel may have changed
        {{8, true, one, 1, nullptr, 0}, 7, false},
        {{8, true, nullptr, 0, one, 1}, 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureUnchangedSince(c.changes, c.shownSerial), c.unchanged)
            << "serial " << c.changes.serial << " shown " << c.shownSerial;
}

// The serial counts on past its largest value to 1: 0 stays "before the
// first picture", repeats and drawn pictures alike.
TEST_F(FramePainterTest, TheSerialSkipsZeroWhenItWraps)
{
    GuardedImage picture(64, 48, 32);
    FramePainter painter = makeFramePainter(picture.image, settings);
    picture.image.changes.serial = 0xFFFFFFFEu;
    const int presets[] = {0, 0, 3, 4};
    const uint32_t serials[] = {0xFFFFFFFFu, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        paintFrame(painter, FigurePresets[presets[i]], settings, colourSigns, random, bounds, picture.image);
        EXPECT_EQ(picture.image.changes.serial, serials[i]) << "picture " << i;
        EXPECT_TRUE(picture.image.changes.listed);
    }
    freeFramePainter(painter);
}

TEST_F(FramePainterTest, NoPointsDrawNothing)
{
    for (int16_t quality : {0, -1}) {
        settings.Quality = quality;
        GuardedImage picture(64, 48, 16);
        FramePainter painter = makeFramePainter(picture.image, settings);
        paintFrame(painter, FigurePresets[3], settings, colourSigns, random, bounds, picture.image);
        expectSame(outcomeOf(picture.image), referenceOutcome(FigurePresets[3], 64, 48, 16));
        EXPECT_TRUE(picture.writtenPixels().empty());
        freeFramePainter(painter);
    }
}

TEST_F(FramePainterTest, AnImageWithoutPixelsStillMeasures)
{
    FrameImage none{nullptr, 0, 0, 32, {}};
    FramePainter painter = makeFramePainter(none, settings);
    // The second figure's pass is traced ahead with nothing to plot.
    for (const int preset : {5, 6}) {
        paintFrame(painter, FigurePresets[preset], settings, colourSigns, random, bounds, none, &FigurePresets[6]);
        const Bounds fast = bounds;
        const uint32_t state = random.state;
        measureBounds(FigurePresets[preset], settings, random, bounds);
        EXPECT_TRUE(sameBits(fast, bounds)) << "preset " << preset;
        EXPECT_EQ(state, random.state);
    }
    EXPECT_EQ(painter.picturesForeseen, 1u);
    freeFramePainter(painter);
}

// The frames of a run driven step by step as the run drives them, each
// painted by the painter and by the two passes into a cleared image.
struct RunCase {
    int16_t res;
    int16_t quality;
    uint8_t lit;
    uint8_t colour;
    int16_t lifetime;
};

class FastRun : public testing::TestWithParam<RunCase>, protected PainterChecks {};

TEST_P(FastRun, EveryFrameIsTheReferencePicture)
{
    const RunCase c = GetParam();
    settings.Res = c.res;
    settings.Quality = c.quality;
    settings.on3D = c.lit;
    settings.onColor = c.colour;
    settings.LifeTimeOneFig = c.lifetime;
    const DisplayMode mode = displayModeFor(c.res);
    const int32_t w = settings.Zoom * mode.width / 100, h = settings.Zoom * mode.height / 100;
    GuardedImage picture(w, h, mode.bitsPerPixel);
    FramePainter painter = makeFramePainter(picture.image, settings);
    // The schedule of an animation whose painting the test does itself.
    FrameClock clock;
    Animation animation;
    animation.settings = settings;
    animation.clock = seedClockOf(clock);
    MorphState& state = animation.morph;
    startMorph(animation);
    colourSigns = animation.colourSigns;
    for (uint64_t frame = 1; frame <= 240; ++frame) {
        blendFigures(state.current, state.previous, state.target, state.t);
        const Outcome reference = referenceOutcome(state.current, w, h, mode.bitsPerPixel);
        // As the run paints: told the figure it foresees next.
        Figure next;
        const bool foreseen = foreseeNextFigure(animation, next);
        paintFrame(painter, state.current, settings, colourSigns, random, bounds, picture.image,
                   foreseen ? &next : nullptr);
        const Outcome fast = outcomeOf(picture.image);
        SCOPED_TRACE("frame " + std::to_string(frame));
        expectSame(fast, reference);
        if (HasFailure())
            break;
        clock.frames = frame;
        advanceMorph(animation);
        colourSigns = animation.colourSigns;
        state.frameCounter = static_cast<int16_t>(state.frameCounter + 1);
    }
    // Only the first picture comes unforeseen: a guess made wrong by the
    // clock turning a second is mended by the repeat frame that follows
    // each deformation, and a figure drawn again under a new preset's colour
    // signs takes the pass it left in the trace.
    EXPECT_GT(painter.picturesDrawn, 100u);
    EXPECT_EQ(painter.picturesDrawn - painter.picturesForeseen, 1u);
    EXPECT_TRUE(picture.guardsIntact());
    freeFramePainter(painter);
}

INSTANTIATE_TEST_SUITE_P(Cases, FastRun,
                         testing::Values(RunCase{1, 40, 1, 0, 100}, RunCase{1, 40, 1, 1, 100},
                                         RunCase{3, 40, 1, 1, 100}, RunCase{0, 100, 0, 1, 66},
                                         RunCase{2, 10, 1, 1, 100}, RunCase{3, 100, 0, 0, 66}));

} // namespace
