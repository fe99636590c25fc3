// The -fps text over a picture and the figures it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/frame_rate_meter.h"
#include "core/frame_rate_text.h"

namespace {

// A picture of width x height filled with a pattern that is never white.
std::vector<uint32_t> pattern(int32_t width, int32_t height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0x007F7F7Fu;
    return pixels;
}

TEST(FrameRateText, WhiteLettersInTheTopLeftCornerOverThePicture)
{
    const int32_t width = 80, height = 40;
    const std::vector<uint32_t> before = pattern(width, height);
    std::vector<uint32_t> pixels = before;
    FrameImage image{pixels.data(), width, height, 32, {}};
    drawFrameRateText(image, 600, 1250);
    int written = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y * width + x);
            if (pixels[i] == before[i])
                continue;
            ++written;
            EXPECT_EQ(pixels[i], 0x00FFFFFFu);
            EXPECT_LT(x, 2 + 8 * 6) << "beyond the longest line";
            EXPECT_LT(y, 2 + 9 + 7) << "below the second line";
        }
    EXPECT_GT(written, 60);

    // Other figures, other letters.
    std::vector<uint32_t> other = before;
    FrameImage otherImage{other.data(), width, height, 32, {}};
    drawFrameRateText(otherImage, 599, 1250);
    EXPECT_NE(other, pixels);
}

TEST(FrameRateText, ClippedToSmallPicturesAndDrawnInSixteenBits)
{
    std::vector<uint16_t> tiny(4 * 3, 0x1234);
    FrameImage image{tiny.data(), 4, 3, 16, {}};
    drawFrameRateText(image, 600, 1000);
    for (uint16_t p : tiny)
        EXPECT_TRUE(p == 0x1234 || p == 0xFFFF) << p;
    std::vector<uint16_t> wide(64 * 24, 0);
    FrameImage wideImage{wide.data(), 64, 24, 16, {}};
    drawFrameRateText(wideImage, 600, 1000);
    EXPECT_NE(std::count(wide.begin(), wide.end(), 0xFFFF), 0);
    FrameImage none{};
    drawFrameRateText(none, 600, 1000); // no pixels: nothing to draw, no fault
}

TEST(FrameRateMeter, ShowsTheLastWholeSecond)
{
    FrameRateMeter meter;
    const int64_t period = 1000000000 / 60;
    const int64_t begin = 5000000000;
    for (int i = 0; i <= 60; ++i) // 61 frames start within the first second
        countFrame(meter, begin + i * period, begin + i * period + 2000000); // 2 ms each
    EXPECT_EQ(meter.framesPerSecondTenths, 0u) << "nothing shown before a whole second";
    const int64_t next = begin + 61 * period;
    countFrame(meter, next, next + 2000000);
    EXPECT_EQ(meter.framesPerSecondTenths, 600u);
    EXPECT_EQ(meter.loadMicroseconds, 2000u);
    // A slower second replaces it: 30 frames a second of 10 ms, after the 2 ms one that began it.
    for (int k = 1; k <= 31; ++k)
        countFrame(meter, next + 2 * k * period, next + 2 * k * period + 10000000);
    EXPECT_EQ(meter.framesPerSecondTenths, 300u);
    EXPECT_EQ(meter.loadMicroseconds, 9741u);
}

} // namespace
