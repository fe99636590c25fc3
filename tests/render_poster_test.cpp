// Posters: --poster draws the still of --frame N or --preset K from many
// points, tone-mapped and smoothed, in thousands of colours, centred on
// black with --screen, and its text chunk draws it again byte for byte;
// the grid's counts keep their mean colour past any count; a figure that
// has no extent gives a black poster; and what makes no poster is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/figure.h"
#include "core/plot.h"
#include "tests/render_process.h"
#include "tests/test_support.h"
#include "tools/image_output.h"
#include "tools/poster.h"

#ifdef QUILLANE_RENDER_PATH

namespace {

using RenderPoster = RenderScratch;

size_t distinctColours(const Rgb& image)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i < image.bytes.size(); i += 3)
        colours.insert(uint32_t{image.bytes[i]} << 16 | uint32_t{image.bytes[i + 1]} << 8 | image.bytes[i + 2]);
    return colours.size();
}

double meanLevel(const Rgb& image)
{
    double sum = 0;
    for (const uint8_t byte : image.bytes)
        sum += byte;
    return image.bytes.empty() ? 0.0 : sum / static_cast<double>(image.bytes.size());
}

// The poster of frame 400 in colour on a 4:3 screen and on a wide one:
// the same place and shape as the frame's picture, far brighter and
// smoother than it, in thousands of colours, and the points of its size.
TEST_F(RenderPoster, IsTheFramesPictureDenseSmoothAndInColour)
{
    const std::vector<std::string> frame = {"--set", "onColor=1", "--size", "1280x960", "--frame", "400"};
    std::vector<std::string> plain = frame, poster = frame;
    plain.insert(plain.end(), {"--png", scratch + "/plain"});
    poster.insert(poster.end(), {"--poster", "--png", scratch + "/poster"});
    ASSERT_EQ(runRender(plain, scratch).exitCode, 0);
    const RenderOutcome drawn = runRender(poster, scratch);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(drawn.out, "");
    Rgb picture, dense;
    ASSERT_TRUE(readPng(scratch + "/plain/frame-000400.png", picture));
    ASSERT_TRUE(readPng(scratch + "/poster/frame-000400.png", dense));
    ASSERT_EQ(dense.width, picture.width);
    ASSERT_EQ(dense.height, picture.height);
    EXPECT_GE(distinctColours(dense), 5000u);
    EXPECT_GT(meanLevel(dense), 8 * meanLevel(picture)) << "not much brighter than the frame";
    // Where the frame has a point the poster has light, nearly everywhere.
    size_t framePoints = 0, dark = 0, lit = 0;
    for (size_t i = 0; i < picture.bytes.size(); i += 3) {
        const bool point = picture.bytes[i] || picture.bytes[i + 1] || picture.bytes[i + 2];
        const bool light = dense.bytes[i] || dense.bytes[i + 1] || dense.bytes[i + 2];
        framePoints += point;
        dark += point && !light;
        lit += light;
    }
    EXPECT_LT(dark, framePoints / 100) << "the poster is not where the frame's figure is";
    EXPECT_GT(lit, 4 * framePoints) << "no denser than the frame";
    std::string arguments;
    ASSERT_TRUE(readPngText(scratch + "/poster/frame-000400.png", pngArgumentsKeyword, arguments));
    const uint64_t points = static_cast<uint64_t>(picture.width) * picture.height * posterPointsPerPixel;
    EXPECT_NE(arguments.find("--frame 400 --poster --points " + std::to_string(points)), std::string::npos)
        << arguments;
}

TEST_F(RenderPoster, WithoutColourIsGreyAndOnAScreenIsCentredOnBlack)
{
    const RenderOutcome drawn = runRender(
        {"--preset", "5", "--size", "900x300", "--poster", "--points", "3000000", "--png", scratch, "--screen"}, scratch);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    Rgb screen;
    ASSERT_TRUE(readPng(scratch + "/preset-05.png", screen));
    ASSERT_EQ(screen.width, 900);
    ASSERT_EQ(screen.height, 300);
    // The picture: 80 % of the 400x300 area of the mode's shape, centred.
    const int32_t width = 320, height = 240, left = (900 - width) / 2, top = (300 - height) / 2;
    size_t outside = 0, coloured = 0, lit = 0;
    std::set<uint8_t> levels;
    for (int32_t row = 0; row < screen.height; ++row)
        for (int32_t column = 0; column < screen.width; ++column) {
            const uint8_t* p = screen.at(column, row);
            const bool light = p[0] || p[1] || p[2];
            const bool inside = column >= left && column < left + width && row >= top && row < top + height;
            outside += light && !inside;
            lit += light;
            coloured += p[0] != p[1] || p[1] != p[2];
            levels.insert(p[0]);
        }
    EXPECT_EQ(outside, 0u) << "light outside the picture";
    EXPECT_GT(lit, 1000u);
    EXPECT_EQ(coloured, 0u) << "colour off is grey";
    EXPECT_GT(levels.size(), 64u) << "few shades of grey: not tone-mapped and smoothed";
}

// The text chunk's arguments (run with --png of another directory) draw the
// same bytes; on screens of the mode's shape and another, a frame and a preset.
TEST_F(RenderPoster, ItsArgumentsDrawItAgainByteForByte)
{
    for (const char* run : {"--set onColor=1 --set Res=3 --clock 77 --size 500x280 --frame 130 --poster --points "
                            "1500000 --screen",
                            "--set onColor=1 --set Brightness=120 --preset 12 --poster"}) {
        SCOPED_TRACE(run);
        removeTree(scratch + "/first");
        removeTree(scratch + "/again");
        std::vector<std::string> first = splitWords(run);
        first.insert(first.end(), {"--png", scratch + "/first"});
        ASSERT_EQ(runRender(first, scratch).exitCode, 0);
        const std::vector<std::string> files = directoryEntries(scratch + "/first");
        ASSERT_EQ(files.size(), 1u);
        std::string arguments;
        ASSERT_TRUE(readPngText(scratch + "/first/" + files[0], pngArgumentsKeyword, arguments));
        std::vector<std::string> again = splitWords(arguments);
        again.insert(again.end(), {"--png", scratch + "/again"});
        const RenderOutcome remade = runRender(again, scratch);
        ASSERT_EQ(remade.exitCode, 0) << remade.err << " from: " << arguments;
        EXPECT_TRUE(readFileBytes(scratch + "/again/" + files[0]) == readFileBytes(scratch + "/first/" + files[0]))
            << "not the same bytes, from: " << arguments;
    }
}

struct PosterFaultCase {
    const char* name;
    std::vector<std::string> arguments; // "@" is the scratch directory
    const char* message;
};

class RenderPosterFault : public RenderScratch, public testing::WithParamInterface<PosterFaultCase> {};

TEST_P(RenderPosterFault, IsRefusedWithOneLineAndNoFile)
{
    const RenderOutcome outcome = runRender(atPath(GetParam().arguments, scratch + "/posters"), scratch);
    EXPECT_EQ(outcome.exitCode, 2);
    const std::vector<std::string> lines = textLines(outcome.err);
    ASSERT_EQ(lines.size(), 1u) << outcome.err;
    EXPECT_NE(lines[0].find(GetParam().message), std::string::npos) << lines[0];
    EXPECT_TRUE(directoryEntries(scratch + "/posters").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderPosterFault,
    testing::Values(
        PosterFaultCase{"OfARun", {"--frames", "3", "--poster", "--png", "@"}, "--poster is a still"},
        PosterFaultCase{"WithoutAPng", {"--frame", "3", "--poster"}, "--png DIR"},
        PosterFaultCase{"WithHashes", {"--frame", "3", "--poster", "--png", "@", "--hash"}, "no --hash or --y4m"},
        PosterFaultCase{"AsAStream", {"--frame", "3", "--poster", "--png", "@", "--y4m", "@"}, "no --hash or --y4m"},
        PosterFaultCase{"PointsWithoutAPoster", {"--frame", "3", "--points", "100", "--png", "@"}, "--points applies"},
        PosterFaultCase{"NoPoints", {"--frame", "3", "--poster", "--points", "0", "--png", "@"}, "--points: '0'"},
        PosterFaultCase{"PointsBeyondTheLimit", {"--frame", "3", "--poster", "--points", "1000000000001", "--png", "@"},
                        "--points"},
        PosterFaultCase{"PastThePosterLimit",
                        {"--size", "16384x12288", "--set", "Zoom=60", "--preset", "1", "--poster", "--png", "@"},
                        "a 9830x7372 poster is more than 67108864 pixels"}),
    [](const testing::TestParamInfo<PosterFaultCase>& info) { return std::string(info.param.name); });

// A figure whose every map sends every point to (0.5, 0.5): all points in one cell.
Figure onePointFigure()
{
    Figure figure{};
    for (AffineMap& map : figure.maps) {
        map.e = 0.5f;
        map.f = 0.5f;
        map.p = 0.25f;
    }
    return figure;
}

// Past the count at which a cell's sums are halved, the cell keeps its mean
// colour and full brightness.
TEST(Poster, ACellOfCountlessPointsKeepsItsColour)
{
    const Figure figure = onePointFigure();
    const Bounds bounds{0.0f, 0.0f, 1.0f, 1.0f};
    ColourSigns signs;
    signs.blueSign = -1;
    Settings settings;
    settings.onColor = 1;
    RgbImage few, many;
    std::string error;
    ASSERT_TRUE(drawPoster(figure, bounds, signs, settings, 4, 4, 100000, PosterProgress{}, few, error)) << error;
    ASSERT_TRUE(drawPoster(figure, bounds, signs, settings, 4, 4, 40000000, PosterProgress{}, many, error)) << error;
    // Pixel (2, 2) holds (0.5, 0.5): its top-left cell has every point.
    const uint8_t* a = &few.rgb[(2 * 4 + 2) * 3];
    const uint8_t* b = &many.rgb[(2 * 4 + 2) * 3];
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(a[channel], b[channel], 1) << "channel " << channel;
    EXPECT_GT(a[0], 0);
    size_t elsewhere = 0;
    for (size_t i = 0; i < many.rgb.size(); ++i)
        elsewhere += i / 3 != 2 * 4 + 2 && many.rgb[i] != 0;
    EXPECT_EQ(elsewhere, 0u);
}

TEST(Poster, AFigureWithoutExtentIsBlack)
{
    const Figure figure = onePointFigure();
    Settings settings;
    RandomSource random;
    Bounds bounds;
    measureBounds(figure, settings, random, bounds); // spans of 0
    RgbImage out;
    std::string error;
    ASSERT_TRUE(drawPoster(figure, bounds, ColourSigns{}, settings, 16, 12, 100000, PosterProgress{}, out, error));
    ASSERT_EQ(out.rgb.size(), 16u * 12u * 3u);
    EXPECT_EQ(out.rgb, std::vector<uint8_t>(out.rgb.size(), 0));
}

} // namespace

#endif
