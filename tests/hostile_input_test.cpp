// Figures that have blown up, odd picture sizes and settings far outside
// their ranges: drawing never touches memory outside the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/plot.h"
#include "app/animation_run.h"
#include "core/settings.h"
#include "tests/test_support.h"
#include "platform/headless/headless.h"

namespace {

// Picks one of ten equally likely kinds. Kinds 7 to 9 share the default, so about three values in
// ten stay between -2 and 2 and mix with the extreme ones.
float hostileValue(std::mt19937& random)
{
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
    switch (kind(random)) {
    case 0: return std::numeric_limits<float>::infinity();
    case 1: return -std::numeric_limits<float>::infinity();
    case 2: return std::numeric_limits<float>::quiet_NaN();
    // Still finite, but the product of two such values can pass the float limit of about 3.4e38.
    case 3: return unit(random) * 1e30f;
    // Only the sign of unit is used; the size is the largest finite float.
    case 4: return std::copysign(std::numeric_limits<float>::max(), unit(random));
    case 5: return std::numeric_limits<float>::denorm_min() * unit(random);
    case 6: return unit(random) * 1e6f;
    default: return unit(random);
    }
}

Figure hostileFigure(std::mt19937& random)
{
    Figure figure{};
    for (int i = 0; i < figureValueCount; ++i)
        setFigureValue(figure, i, hostileValue(random));
    return figure;
}

// Ordinary maps with one coefficient that makes the figure expand, so that
// the points run off to infinity and then become NaN part way through a pass.
Figure explodingFigure(std::mt19937& random)
{
    Figure figure = FigurePresets[random() % presetCount];
    const int map = static_cast<int>(random() % 4);
    // Each map takes seven values and one of its first four is replaced: map 2 with offset 3 gives
    // index 17. The new value lies between 3 and 102.
    setFigureValue(figure, 7 * map + static_cast<int>(random() % 4), 3.0f + static_cast<float>(random() % 100));
    return figure;
}

struct Size {
    int32_t width, height;
};
const Size sizes[] = {{1, 1}, {1, 2}, {2, 1}, {3, 3}, {41, 31}, {800, 600}};

class HostileInput : public testing::Test, protected EngineState {
protected:

    // Draws one figure 24 times: six sizes, two depths, unlit and lit. The bounds are measured
    // again before each plot, because plotFigure takes them as input and on3D has just changed.
    void drawEverywhere(const Figure& figure, int count)
    {
        for (const Size& size : sizes) {
            for (int32_t bits : {32, 16}) {
                GuardedImage& picture = pictureFor(size, bits);
                for (uint8_t lit : {0, 1}) {
                    settings.on3D = lit;
                    measureBounds(figure, settings, random, bounds);
                    plotFigure(figure, settings, bounds, colourSigns, random, picture.image);
                    // A fatal failure leaves only this function, so callers must check
                    // HasFatalFailure to stop their own loops.
                    ASSERT_TRUE(picture.guardsIntact()) << "figure " << count << " at " << size.width << "x"
                                                        << size.height << "x" << bits << " lit " << int(lit);
                }
            }
        }
    }

    // Finds or creates the picture for a size and depth, so pictures are reused from figure to
    // figure without being cleared here.
    GuardedImage& pictureFor(const Size& size, int32_t bits)
    {
        for (GuardedImage& picture : pictures)
            if (picture.image.width == size.width && picture.image.height == size.height &&
                picture.image.bitsPerPixel == bits)
                return picture;
        pictures.emplace_back(size.width, size.height, bits);
        return pictures.back();
    }

    std::vector<GuardedImage> pictures = [] {
        std::vector<GuardedImage> reserved;
        // Six sizes at two depths need 12 places. Within 16 the vector does not reallocate, so
        // references from pictureFor stay valid; more sizes may need a larger reserve.
        reserved.reserve(16);
        return reserved;
    }();
};

TEST_F(HostileInput, BlownUpFiguresNeverWriteOutsideThePicture)
{
    settings.Quality = 10;
    // This local generator hides the fixture's random, which drawEverywhere uses, so making
    // figures and drawing them take numbers from separate sequences. The fixed seed makes a
    // failing count repeatable.
    std::mt19937 random(20240601u);
    for (int count = 0; count < 210; ++count) {
        drawEverywhere(count % 4 == 3 ? explodingFigure(random) : hostileFigure(random), count);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(HostileInput, PresetsAtHighestQualityAndExtremeBrightness)
{
    settings.Quality = 100;
    // Both ends of the 16-bit range, and two values nearer the ordinary ones.
    for (int16_t brightness : {int16_t(-32768), int16_t(-1), int16_t(255), int16_t(32767)}) {
        settings.Brightness = brightness;
        for (int preset = 0; preset < presetCount; preset += 4) {
            drawEverywhere(FigurePresets[preset], preset);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(HostileInput, EmptyPicturesAreNeverWritten)
{
    // The last size has two negative sides whose product is 9, so a check on the area alone would
    // let it through.
    for (const Size size : {Size{0, 0}, Size{0, 10}, Size{10, 0}, Size{-5, 10}, Size{10, -5}, Size{-3, -3}}) {
        GuardedImage picture(size.width, size.height, 32);
        measureBounds(FigurePresets[2], settings, random, bounds);
        plotFigure(FigurePresets[2], settings, bounds, colourSigns, random, picture.image);
        EXPECT_TRUE(picture.guardsIntact()) << size.width << "x" << size.height;

        // Without an area there is no pixel memory, and plotting, clearing and freeing must all
        // accept the null pointer.
        FrameImage none = allocateFrameImage(size.width, size.height, 16);
        EXPECT_EQ(none.pixels, nullptr);
        plotFigure(FigurePresets[2], settings, bounds, colourSigns, random, none); // nothing to draw into
        clearFrameImage(none);
        freeFrameImage(none);
    }
}

struct RunCase {
    int16_t res, zoom;
};

class HostileRun : public HostileInput, public testing::WithParamInterface<RunCase> {
protected:
    void SetUp() override { startFreshProcess(); }
};

TEST_P(HostileRun, PictureSizesOutsideTheRangeStillRunSafely)
{
    // Values the store would clamp, set directly: pictures of no, negative or
    // more than the screen's size (the 16-bit picture sizes wrap).
    settings.Res = GetParam().res;
    settings.Zoom = GetParam().zoom;
    settings.Quality = 10;
    // Ends the run after four frames; the test itself sends no message that would stop it.
    headlessRun.frameLimit = 4;
    startHeadlessRun();
    EXPECT_TRUE(runAnimation(settings));
    EXPECT_EQ(headlessRun.framesPresented, 4u);
    // Returning to 0 shows that each display opened during the run was closed again.
    EXPECT_EQ(headlessRun.displaysOpen, 0);
}

// The zooms include zero, negative values and both ends of the 16-bit range.
INSTANTIATE_TEST_SUITE_P(Zoom, HostileRun,
                         testing::Values(RunCase{0, 0}, RunCase{0, -50}, RunCase{0, 32767}, RunCase{0, 1},
                                         RunCase{2, 200}, RunCase{3, -32768}));

} // namespace
