/*
 * Checks the two passes that turn a figure into a picture: measureBounds runs the random series of
 * points to find their extent, then plotFigure runs it again and scales the points by those bounds
 * to pixels. Both passes seed with 0, so the second meets the points the first measured, provided
 * figure and quality stay the same between them. Some tests set the bounds by hand instead, to put
 * a point on or past an edge. The others pin what a pixel's value rests on: lighting, colour
 * signs, brightness at each depth, and the cut from double to a 32-bit integer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/plot.h"
#include "core/random_source.h"
#include "core/settings.h"
#include "tests/test_support.h"

namespace {

class Plot : public testing::Test, protected EngineState {};

// A figure whose every point, the start included, is (x, y).
Figure constantFigure(float x, float y)
{
    Figure figure{};
    // Only the offset x, y is left of the map, and the other maps weigh nothing, so whatever is
    // drawn the result is the same point.
    figure.maps[0] = AffineMap{0.0f, 0.0f, 0.0f, 0.0f, x, y, 1.0f};
    return figure;
}

class EmptyPass : public Plot, public testing::WithParamInterface<int16_t> {};

TEST_P(EmptyPass, NoPointsLeaveTheStartingBoundsAndDrawNothing)
{
    settings.Quality = GetParam();
    measureBounds(FigurePresets[0], settings, random, bounds);
    EXPECT_EQ(bounds.minX, 1e10f);
    EXPECT_EQ(bounds.minY, 1e10f);
    // The extent starts inverted, minimum 1e10 and maximum -1e10; with no point to replace them
    // the span is -1e10 - 1e10 = -2e10.
    EXPECT_EQ(bounds.spanX, -2e10f);
    EXPECT_EQ(bounds.spanY, -2e10f);
    EXPECT_EQ(random.state, 0u) << "seeded with 0 and nothing drawn";

    GuardedImage picture(64, 48, 32);
    plotFigure(FigurePresets[0], settings, bounds, colourSigns, random, picture.image);
    EXPECT_TRUE(picture.writtenPixels().empty());
    EXPECT_TRUE(picture.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Quality, EmptyPass, testing::Values<int16_t>(0, -1, -32768));

TEST_F(Plot, EachPassDrawsQualityTimesTwoHundredAfterSeedZero)
{
    settings.Quality = 40;
    seed(random, 0);
    // One draw for each point: 40 * 200 = 8000.
    for (int i = 0; i < 8000; ++i)
        next(random);
    const uint32_t expected = random.state;

    // A different state before each pass shows that both reseed themselves. If one drew more
    // numbers or started elsewhere, the plotted points would no longer be those measured.
    seed(random, 12345);
    measureBounds(FigurePresets[3], settings, random, bounds);
    EXPECT_EQ(random.state, expected);
    seed(random, 999);
    GuardedImage picture(64, 48, 16);
    plotFigure(FigurePresets[3], settings, bounds, colourSigns, random, picture.image);
    EXPECT_EQ(random.state, expected);
}

TEST_F(Plot, BoundsAreTheExtentOfThePlottedPoints)
{
    settings.on3D = 0;
    GuardedImage picture(512, 384, 32);
    measureBounds(FigurePresets[2], settings, random, bounds);
    plotFigure(FigurePresets[2], settings, bounds, colourSigns, random, picture.image);
    // Only the left and top edges are looked for. The largest x has quotient 1 and so column 512,
    // the first of the next row, and the smallest y gets row 384, below the picture.
    bool leftColumn = false, topRow = false;
    for (int64_t index : picture.writtenPixels()) {
        leftColumn |= index % 512 == 0;
        topRow |= index < 512;
    }
    EXPECT_TRUE(leftColumn) << "the smallest x lands in column 0";
    EXPECT_TRUE(topRow) << "the largest y lands in row 0";
    EXPECT_TRUE(picture.guardsIntact());
}

TEST_F(Plot, PointsOfOneValueAllFallOnTheFirstPixel)
{
    // Equal x (and y) everywhere give spans of 0, a quotient that is not a
    // number and so column 0 and row 0.
    settings.on3D = 0;
    const Figure figure = constantFigure(0.25f, -3.0f);
    measureBounds(figure, settings, random, bounds);
    EXPECT_EQ(bounds.spanX, 0.0f);
    EXPECT_EQ(bounds.spanY, 0.0f);
    GuardedImage picture(40, 30, 32);
    plotFigure(figure, settings, bounds, colourSigns, random, picture.image);
    EXPECT_EQ(picture.writtenPixels(), std::vector<int64_t>{0});
    EXPECT_EQ(picture.pixel(0), 0x00FAFAFAu);
}

TEST_F(Plot, NotANumberBecomesTheMinimumButNeverTheMaximum)
{
    // Every point is NaN: both minima become NaN, the maxima keep -1e10, so
    // the spans are NaN too and every point falls on pixel 0.
    settings.on3D = 0;
    const Figure figure = constantFigure(NAN, NAN);
    measureBounds(figure, settings, random, bounds);
    EXPECT_TRUE(std::isnan(bounds.minX));
    EXPECT_TRUE(std::isnan(bounds.minY));
    EXPECT_TRUE(std::isnan(bounds.spanX));
    EXPECT_TRUE(std::isnan(bounds.spanY));
    GuardedImage picture(40, 30, 16);
    plotFigure(figure, settings, bounds, colourSigns, random, picture.image);
    EXPECT_EQ(picture.writtenPixels(), std::vector<int64_t>{0});
    EXPECT_TRUE(picture.guardsIntact());
}

// A single point (x, y) drawn under bounds set by hand.
struct PlacementCase {
    const char* name;
    int32_t w, h;
    float x, y;
    // Smallest x and y, then the two spans. Measured bounds would give a constant figure spans of
    // 0 and send every case to pixel 0.
    Bounds given;
    bool lit;
    int64_t index;     // -1: dropped
    uint32_t pixel;
};

class PointPlacement : public Plot, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PointPlacement, LandsWhereTheIndexArithmeticSays)
{
    const PlacementCase& c = GetParam();
    settings.on3D = c.lit ? 1 : 0;
    GuardedImage picture(c.w, c.h, 32);
    bounds = c.given;
    plotFigure(constantFigure(c.x, c.y), settings, bounds, colourSigns, random, picture.image);
    if (c.index < 0) {
        EXPECT_TRUE(picture.writtenPixels().empty());
    } else {
        ASSERT_EQ(picture.writtenPixels(), std::vector<int64_t>{c.index});
        EXPECT_EQ(picture.pixel(c.index), c.pixel);
    }
    EXPECT_TRUE(picture.guardsIntact());
}

// Column is (x - minX) / spanX * w and row is h * (1 - (y - minY) / spanY), both cut to whole
// numbers; the range test is on row * w + column, not on the column. First case: column 41, row 31
// * 0.34375 = 10.66, so 10, and index 10 * 41 + 41 = 451. Left of a row: column -40, row 15, index
// 600 - 40 = 560. Far beyond: 4e10 keeps its low 32 bits, 1345294336, well past the 1200 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointPlacement,
    testing::Values(
        // Column 41 of a 41-wide picture is the first pixel of the next row;
        // its lighting wraps: Tx = 262, Fx = 244, Ty = -84, Fy = 166, L = 205.
        PlacementCase{"ColumnWidthWrapsToNextRow", 41, 31, 1.0f, 0.65625f, {0.0f, 0.0f, 1.0f, 1.0f}, true, 451, 0x00CDCDCDu},
        PlacementCase{"ColumnWidthOnLastRowIsDropped", 41, 31, 1.0f, 0.015625f, {0.0f, 0.0f, 1.0f, 1.0f}, true, -1, 0},
        PlacementCase{"SmallestYIsRowHeightAndDropped", 41, 31, 0.5f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}, false, -1, 0},
        PlacementCase{"LargestYIsTheTopRow", 41, 31, 0.5f, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}, false, 20, 0x00FAFAFAu},
        PlacementCase{"CentreIsFullyLit", 512, 384, 0.5f, 0.5f, {0.0f, 0.0f, 1.0f, 1.0f}, true, 192 * 512 + 256, 0x00FAFAFAu},
        // A negative column reaches back into the row above, or before the
        // picture from the top row.
        PlacementCase{"LeftOfARowWrapsToTheRowAbove", 40, 30, -1.0f, 15.0f, {0.0f, 0.0f, 1.0f, 30.0f}, false, 560, 0x00FAFAFAu},
        PlacementCase{"LeftOfTheTopRowIsDropped", 40, 30, -1.0f, 30.0f, {0.0f, 0.0f, 1.0f, 30.0f}, false, -1, 0},
        PlacementCase{"FarBeyondWrapsNoWhereInside", 40, 30, 1e9f, 15.0f, {0.0f, 0.0f, 1.0f, 30.0f}, false, -1, 0}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

struct LightingCase {
    int32_t column, row, w, h;
    int expected;
};

class Lighting : public testing::TestWithParam<LightingCase> {};

TEST_P(Lighting, FallsOffFromTheCentre)
{
    const LightingCase& c = GetParam();
    EXPECT_EQ(pointIntensity(250, true, c.column, c.row, c.w, c.h), c.expected);
    EXPECT_EQ(pointIntensity(250, false, c.column, c.row, c.w, c.h), 250);
}

// Each axis loses brightness away from the middle, and the two are averaged: at (0, 192) that is
// (0 + 250) / 2 = 125. At column 41 of 41 the loss is 262, so 250 - 262 = -12 becomes the byte
// 244, and (244 + 166) / 2 = 205.
INSTANTIATE_TEST_SUITE_P(Points, Lighting,
                         testing::Values(LightingCase{256, 192, 512, 384, 250}, LightingCase{0, 0, 512, 384, 0},
                                         LightingCase{0, 192, 512, 384, 125}, LightingCase{256, 0, 512, 384, 125},
                                         LightingCase{511, 383, 512, 384, 1}, LightingCase{41, 10, 41, 31, 205}));

TEST(Pixels, ThirtyTwoBitChannelsFollowTheSigns)
{
    EXPECT_EQ(pixel32(250, ColourSigns{1, 1, 1}), 0x00FAFAFAu);
    // Signs come in the order blue, green, red, with blue in the lowest byte. A sign of -1 keeps
    // the low byte of the negated value: 250 gives 256 - 250 = 6, 1 gives 0xFF, and 0 stays 0.
    EXPECT_EQ(pixel32(250, ColourSigns{-1, 1, 1}), 0x00FAFA06u);
    EXPECT_EQ(pixel32(250, ColourSigns{1, -1, -1}), 0x000606FAu);
    EXPECT_EQ(pixel32(0, ColourSigns{-1, -1, 1}), 0x00000000u);
    EXPECT_EQ(pixel32(1, ColourSigns{1, 1, -1}), 0x00FF0101u);
}

TEST_F(Plot, SixteenBitBrightnessKeepsItsLowBitsOnly)
{
    Settings saved = settings;
    for (int16_t brightness = 10; brightness <= 250; brightness += 10) {
        settings.Brightness = brightness;
        // Odd multiples of 10 have bit 1 set, even ones do not. 250 becomes 208, the low byte of
        // 250 * 8 = 2000, where that bit is worth 16 and decides the pixel: 208 contains it, 128
        // (from 240) does not.
        const bool oddMultiple = (brightness / 10) % 2 == 1;
        EXPECT_EQ(pixel16(static_cast<uint8_t>(baseIntensity(settings.Brightness, 16))), oddMultiple ? 0x8080 : 0x0000)
            << "Brightness " << brightness;
    }
    settings.Brightness = 250;
    EXPECT_EQ(baseIntensity(settings.Brightness, 16), 208);
    EXPECT_EQ(baseIntensity(settings.Brightness, 32), 250);
    settings.Brightness = 240;
    EXPECT_EQ(baseIntensity(settings.Brightness, 16), 128);
    settings.Brightness = 300; // only the low byte counts
    EXPECT_EQ(baseIntensity(settings.Brightness, 32), 44);
    settings = saved;
}

struct PictureCase {
    const char* name;
    int32_t bitsPerPixel;
    int16_t brightness;
    ColourSigns signs;
    uint32_t everyPixel; // 0: the picture stays black
};

class FlatPicture : public Plot, public testing::WithParamInterface<PictureCase> {};

TEST_P(FlatPicture, EveryPointHasTheSameValue)
{
    const PictureCase& c = GetParam();
    settings.on3D = 0;
    settings.Brightness = c.brightness;
    colourSigns = c.signs;
    GuardedImage picture(128, 96, c.bitsPerPixel);
    measureBounds(FigurePresets[1], settings, random, bounds);
    plotFigure(FigurePresets[1], settings, bounds, colourSigns, random, picture.image);
    const std::vector<int64_t> written = picture.writtenPixels();
    if (c.everyPixel == 0) {
        EXPECT_TRUE(written.empty());
    } else {
        // Keeps the loop below from passing on a nearly empty picture.
        ASSERT_GT(written.size(), 100u);
        for (int64_t index : written)
            ASSERT_EQ(picture.pixel(index), c.everyPixel) << "pixel " << index;
    }
    EXPECT_TRUE(picture.guardsIntact());
}

// At 16 bits the signs play no part: two of them are -1 in the third case and the pixel is still
// 0x8080.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlatPicture,
    testing::Values(PictureCase{"Grey32", 32, 250, {1, 1, 1}, 0x00FAFAFAu},
                    PictureCase{"BlueInverted32", 32, 250, {-1, 1, 1}, 0x00FAFA06u},
                    PictureCase{"Brightness250At16", 16, 250, {-1, -1, 1}, 0x8080u},
                    PictureCase{"Brightness240At16StaysBlack", 16, 240, {1, 1, 1}, 0}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST_F(Plot, ColourSignsDrawNothingWhenColourIsOff)
{
    settings.onColor = 0;
    colourSigns = ColourSigns{-1, 1, -1};
    seed(random, 0);
    chooseColourSigns(settings, random, colourSigns);
    EXPECT_EQ(next(random), 38) << "the next draw is the one that would have come without the call";
    EXPECT_EQ(colourSigns.blueSign, -1);
    EXPECT_EQ(colourSigns.greenSign, 1);
    EXPECT_EQ(colourSigns.redSign, -1);
}

TEST_F(Plot, ColourSignsAreNeverAllEqual)
{
    settings.onColor = 1;
    int outcomes[8] = {};
    for (uint32_t s = 0; s < 4000; ++s) {
        seed(random, s);
        // A braced list is evaluated left to right, so raw holds the draws in the order blue,
        // green, red; the same seed then replays them for chooseColourSigns.
        const int16_t raw[3] = {nextSign(random), nextSign(random), nextSign(random)};
        seed(random, s);
        chooseColourSigns(settings, random, colourSigns);
        int16_t expectedBlue = raw[0];
        // Three equal signs would give a grey picture, so blue is turned: 1, 1, 1 becomes -1, 1,
        // 1.
        if (raw[0] == raw[1] && raw[1] == raw[2])
            expectedBlue = static_cast<int16_t>(-raw[0]);
        ASSERT_EQ(colourSigns.blueSign, expectedBlue) << "seed " << s;
        ASSERT_EQ(colourSigns.greenSign, raw[1]) << "seed " << s;
        ASSERT_EQ(colourSigns.redSign, raw[2]) << "seed " << s;
        // One bit for each negative sign, blue worth 4, green 2, red 1: -1, 1, -1 counts in
        // outcomes[5]. Slots 0 and 7 are the two all-equal results.
        ++outcomes[(colourSigns.blueSign < 0) * 4 + (colourSigns.greenSign < 0) * 2 + (colourSigns.redSign < 0)];
    }
    EXPECT_EQ(outcomes[0], 0);
    EXPECT_EQ(outcomes[7], 0);
}

struct TruncateCase {
    double value;
    int32_t expected;
};

class Truncate : public testing::TestWithParam<TruncateCase> {};

TEST_P(Truncate, TowardZeroKeepingTheLow32Bits)
{
    EXPECT_EQ(truncateToInt(GetParam().value), GetParam().expected) << GetParam().value;
}

// 4294967301 is 2^32 + 5 and gives 5; 2147483648.5 is cut to 2^31, which reads as -2^31 in a
// signed int. From 2^63 up a plain cast to int64_t would be undefined, yet 0 is required, as for
// the infinities and NaN. The smallest int is written -2147483647 - 1 because 2147483648 does not
// fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Values, Truncate,
    testing::Values(TruncateCase{0.999, 0}, TruncateCase{-0.999, 0}, TruncateCase{-1.5, -1}, TruncateCase{511.9999, 511},
                    // Around 2^31 and 2^32 on both sides: the low 32 bits of the
                    // truncation toward zero.
                    TruncateCase{2147483646.5, 2147483646}, TruncateCase{2147483647.5, 2147483647},
                    TruncateCase{2147483647.9999998, 2147483647}, TruncateCase{2147483648.0, -2147483647 - 1},
                    TruncateCase{2147483648.5, -2147483647 - 1}, TruncateCase{2147483649.5, -2147483647},
                    TruncateCase{-2147483647.9999998, -2147483647}, TruncateCase{-2147483648.0, -2147483647 - 1},
                    TruncateCase{-2147483648.5, -2147483647 - 1}, TruncateCase{-2147483649.5, 2147483647},
                    TruncateCase{4294967295.5, -1}, TruncateCase{4294967296.0, 0}, TruncateCase{4294967297.5, 1},
                    TruncateCase{-4294967295.5, 1}, TruncateCase{-4294967296.0, 0}, TruncateCase{-4294967297.5, -1},
                    TruncateCase{4294967301.0, 5},
                    TruncateCase{9223372036854774784.0, -1024}, TruncateCase{9223372036854775808.0, 0},
                    TruncateCase{-9223372036854775808.0, 0}, TruncateCase{1e300, 0},
                    TruncateCase{std::numeric_limits<double>::infinity(), 0},
                    TruncateCase{-std::numeric_limits<double>::infinity(), 0},
                    TruncateCase{std::numeric_limits<double>::quiet_NaN(), 0}));

} // namespace
