// Animations driven by their caller, one frame at a time: several in one
// process share nothing, each reproducing the reference frames of the
// default run as if it were alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "app/animation.h"
#include "golden_default_frames.h"
#include "platform/headless/headless.h"
#include "tests/test_support.h"

namespace {

constexpr size_t goldenFrameCount = std::size(goldenDefaultFrames);
static_assert(goldenFrameCount == 700);

// One animation's own screen: its clock follows its own presents, as the
// headless run's clock follows the run's.
struct Screen {
    FrameClock clock;
    std::vector<uint64_t> hashes;
};

void hashPicture(const FrameImage& image, int32_t, int32_t, void* context)
{
    auto& screen = *static_cast<Screen*>(context);
    screen.hashes.push_back(fnv1a(image.pixels, frameImageBytes(image)));
    ++screen.clock.frames;
}

void startOn(Animation& animation, Screen& screen, uint32_t seedOffset = 0)
{
    screen.hashes.reserve(goldenFrameCount);
    const DisplayMode mode = displayModeFor(Settings{}.Res);
    startAnimation(animation, Settings{}, mode.width, mode.height, mode.bitsPerPixel,
                   seedClockOf(screen.clock, seedOffset));
    animation.present = PresentStep{hashPicture, &screen};
}

// The first frame (from 1) where the hashes leave the reference; 0 when
// every frame is the reference's.
size_t firstDeparture(const std::vector<uint64_t>& hashes)
{
    for (size_t i = 0; i < goldenFrameCount; ++i)
        if (i >= hashes.size() || hashes[i] != goldenDefaultFrames[i])
            return i + 1;
    return 0;
}

TEST(Animation, AloneItDrawsTheReferenceFrames)
{
    Screen screen;
    Animation animation;
    startOn(animation, screen);
    for (size_t frame = 0; frame < goldenFrameCount; ++frame)
        drawAnimationFrame(animation);
    endAnimation(animation);
    EXPECT_EQ(firstDeparture(screen.hashes), 0u);
}

TEST(Animation, SideBySideEachDrawsTheReferenceFramesAsIfAlone)
{
    // Two animations fed the same clock, and a third with a sequence of its
    // own, interleaved frame by frame in one process.
    Screen first, second, third;
    Animation a, b, c;
    startOn(a, first);
    startOn(b, second);
    startOn(c, third, 0x9E3779B9u);
    for (size_t frame = 0; frame < goldenFrameCount; ++frame) {
        drawAnimationFrame(a);
        drawAnimationFrame(c);
        drawAnimationFrame(b);
    }
    endAnimation(a);
    endAnimation(b);
    endAnimation(c);
    EXPECT_EQ(firstDeparture(first.hashes), 0u);
    EXPECT_EQ(firstDeparture(second.hashes), 0u);
    EXPECT_NE(firstDeparture(third.hashes), 0u) << "an offset clock seeds a sequence of its own";
    EXPECT_EQ(third.hashes.size(), goldenFrameCount);
}

TEST(Animation, ASecondStartedLaterStillDrawsItsOwnFramesFromItsStart)
{
    // The second starts when the first has drawn 301 frames, just before its
    // first new figure; each still follows only its own clock.
    Screen first, second;
    Animation a, b;
    startOn(a, first);
    for (int frame = 0; frame < 301; ++frame)
        drawAnimationFrame(a);
    startOn(b, second);
    for (size_t frame = 301; frame < goldenFrameCount; ++frame) {
        drawAnimationFrame(b);
        drawAnimationFrame(a);
    }
    for (int frame = 0; frame < 301; ++frame)
        drawAnimationFrame(b);
    endAnimation(a);
    endAnimation(b);
    EXPECT_EQ(firstDeparture(first.hashes), 0u);
    EXPECT_EQ(firstDeparture(second.hashes), 0u);
}

TEST(Animation, DrawsAtAnySizeWithoutAPresentStep)
{
    // A window of its own size (Zoom % of it), and no one to present to.
    FrameClock clock;
    Animation animation;
    startAnimation(animation, Settings{}, 1366, 250, 32, seedClockOf(clock));
    EXPECT_EQ(animation.pictureWidth, 1092);
    EXPECT_EQ(animation.pictureHeight, 200);
    EXPECT_EQ(animation.pictureX, 137);
    EXPECT_EQ(animation.pictureY, 25);
    for (int frame = 0; frame < 5; ++frame)
        drawAnimationFrame(animation);
    EXPECT_EQ(animation.morph.frameCounter, 5);
    const uint64_t drawn = fnv1a(animation.image.pixels, frameImageBytes(animation.image));
    const uint64_t black = fnv1a(std::vector<unsigned char>(frameImageBytes(animation.image)).data(),
                                 frameImageBytes(animation.image));
    EXPECT_NE(drawn, black) << "the picture holds the last frame's figure";
    endAnimation(animation);
    EXPECT_EQ(animation.image.pixels, nullptr);
}

} // namespace
