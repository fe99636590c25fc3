// The page's run (platform/web/page_run.h), driven as the browser drives
// it: animation frames at the display's rate, the page's input in the
// program's words, and the pictures the canvas takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "golden_default_frames.h"
#include "platform/web/page_run.h"
#include "tests/allocation_counter.h"

namespace {

constexpr int64_t millisecond = 1000000;

// The run's frames over seconds of animation frames at rate per second,
// each up to jitter nanoseconds late (a fixed pattern, as a compositor's
// timestamps wander).
int framesDrawnAt(double rate, int seconds, int64_t jitter)
{
    PageRun run;
    const PageClock clock{true};
    EXPECT_TRUE(startPageRun(run, Settings{}, clock, 0, 0));
    const auto frames = static_cast<int64_t>(rate * seconds);
    int drawn = 0;
    for (int64_t i = 1; i <= frames; ++i) {
        const auto vsync = static_cast<int64_t>(std::llround(static_cast<double>(i) * 1e9 / rate));
        if (pageAnimationFrame(run, vsync + (i * 7919) % (jitter + 1)))
            ++drawn;
    }
    endPageRun(run);
    return drawn;
}

TEST(PagePacing, SixtyFramesASecondOnEveryDisplayRate)
{
    struct Case {
        double rate;
        int64_t jitter;
    };
    const Case cases[] = {{60, 0}, {60, 2 * millisecond}, {59.94, millisecond}, {61, 0}, {75, millisecond},
                          {90, 0},  {120, millisecond},    {144, millisecond},   {165, 0}, {240, millisecond}};
    for (const Case& c : cases) {
        const int drawn = framesDrawnAt(c.rate, 10, c.jitter);
        // A display slower than 60 Hz draws at each of its frames.
        const int expected = c.rate < 60 ? static_cast<int>(c.rate * 10) : 600;
        EXPECT_NEAR(drawn, expected, 1) << c.rate << " Hz, jitter " << c.jitter << " ns";
    }
}

TEST(PagePacing, ALateFrameStartsANewScheduleInsteadOfHurrying)
{
    FramePacer pacer;
    pacer.nextSlot = 0;
    EXPECT_TRUE(takeFrameSlot(pacer, 0));
    // The tab was throttled for a second: one frame, then 60 a second again.
    EXPECT_TRUE(takeFrameSlot(pacer, 1000 * millisecond));
    EXPECT_FALSE(takeFrameSlot(pacer, 1000 * millisecond + 8 * millisecond));
    EXPECT_TRUE(takeFrameSlot(pacer, 1000 * millisecond + 17 * millisecond));
}

TEST(PageRun, ItsFramesAreTheReferenceFramesWithTheReferenceClock)
{
    PageRun run;
    constexpr uint64_t frames = std::size(goldenDefaultFrames);
    ASSERT_TRUE(startPageRun(run, Settings{}, PageClock{true, 1000000000u, 60}, frames, 0));
    // Animation frames at 120 Hz: every second one draws.
    for (int64_t i = 0; run.framesPresented < frames; ++i)
        pageAnimationFrame(run, i * 8333333);
    for (uint64_t i = 0; i < frames; ++i)
        ASSERT_EQ(run.hashes[i], goldenDefaultFrames[i]) << "frame " << i + 1;
    endPageRun(run);
}

// After every frame the canvas's pixels are the picture's, however few of
// them were turned over: at 32 bits and at 16 (RGB565 widened).
TEST(PageRun, TheCanvasPixelsAreThePicturesAfterEveryFrame)
{
    for (int16_t res : {int16_t{1}, int16_t{3}}) {
        Settings settings;
        settings.Res = res;
        settings.onColor = 1;
        settings.LifeTimeOneFig = 100;
        PageRun run;
        ASSERT_TRUE(startPageRun(run, settings, PageClock{true}, 0, 0));
        const FrameImage& image = run.animation.image;
        const int32_t pixels = image.width * image.height;
        int shown = 0;
        for (int frame = 1; frame <= 240; ++frame) {
            ASSERT_TRUE(pageAnimationFrame(run, frame * 17 * millisecond));
            shown += run.pictureToShow ? 1 : 0;
            run.pictureToShow = false;
            for (int32_t i = 0; i < pixels; ++i) {
                uint32_t r, g, b;
                if (res == 3) {
                    const uint16_t p = static_cast<const uint16_t*>(image.pixels)[i];
                    r = (p >> 11) * 255 / 31;
                    g = ((p >> 5) & 63) * 255 / 63;
                    b = (p & 31) * 255 / 31;
                } else {
                    const uint32_t p = static_cast<const uint32_t*>(image.pixels)[i];
                    r = p >> 16 & 255;
                    g = p >> 8 & 255;
                    b = p & 255;
                }
                const uint8_t* out = run.rgba + static_cast<size_t>(i) * 4;
                // Widening by repeating the high bits is within one step of exact scaling.
                ASSERT_NEAR(out[0], r, 1) << "Res " << res << ", frame " << frame << ", pixel " << i;
                ASSERT_NEAR(out[1], g, 1) << "Res " << res << ", frame " << frame << ", pixel " << i;
                ASSERT_NEAR(out[2], b, 1) << "Res " << res << ", frame " << frame << ", pixel " << i;
                ASSERT_EQ(out[3], 255);
            }
        }
        // A deformation is shown twice: its repeat gives the canvas nothing new.
        EXPECT_LT(shown, 200) << "Res " << res;
        EXPECT_GT(shown, 100) << "Res " << res;
        endPageRun(run);
    }
}

// The frames of a run, with its frame log and a morph among them, and the
// input the page hands it, allocate nothing.
TEST(PageRun, AFrameAllocatesNothing)
{
    Settings settings;
    settings.LifeTimeOneFig = 100;
    settings.onColor = 1;
    PageRun run;
    ASSERT_TRUE(startPageRun(run, settings, PageClock{true}, 400, 0));
    startCountingAllocations();
    for (int frame = 1; frame <= 400; ++frame) {
        pageAnimationFrame(run, frame * 17 * millisecond);
        takePageEvent(run, PageEvent{PageInput::pointerMoved, 10, 10});
    }
    const AllocationCounts counts = stopCountingAllocations();
    EXPECT_EQ(run.framesPresented, 400u);
    EXPECT_TRUE(run.running);
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.releases, 0u);
    endPageRun(run);
}

TEST(PageRun, TheInputThatEndsARun)
{
    struct Case {
        const char* what;
        std::vector<PageEvent> events;
        bool endsRun;
    };
    const Case cases[] = {
        {"a key", {{PageInput::keyPressed}}, true},
        {"the page hidden", {{PageInput::pageHidden}}, true},
        {"the focus lost", {{PageInput::focusLost}}, true},
        {"the first position alone", {{PageInput::pointerMoved, 500, 900}}, false},
        {"moves of two pixels",
         {{PageInput::pointerMoved, 100, 100}, {PageInput::pointerMoved, 102, 98}, {PageInput::pointerMoved, 100, 100},
          {PageInput::pointerMoved, 98, 102}},
         false},
        {"a move of three pixels across",
         {{PageInput::pointerMoved, 100, 100}, {PageInput::pointerMoved, 103, 100}},
         true},
        {"a move of three pixels down",
         {{PageInput::pointerMoved, 100, 100}, {PageInput::pointerMoved, 100, 97}},
         true},
        {"two-pixel moves that add up to more",
         {{PageInput::pointerMoved, 0, 0}, {PageInput::pointerMoved, 2, 0}, {PageInput::pointerMoved, 4, 0},
          {PageInput::pointerMoved, 6, 0}},
         false},
        {"a move across the widest screen",
         {{PageInput::pointerMoved, -2147483647, 0}, {PageInput::pointerMoved, 2147483647, 0}},
         true},
    };
    for (const Case& c : cases) {
        PageRun run;
        ASSERT_TRUE(startPageRun(run, Settings{}, PageClock{}, 0, 0));
        for (const PageEvent& event : c.events)
            takePageEvent(run, event);
        EXPECT_EQ(!run.running, c.endsRun) << c.what;
        // An ended run draws nothing more.
        EXPECT_EQ(pageAnimationFrame(run, 100 * millisecond), !c.endsRun) << c.what;
        endPageRun(run);
    }
}

TEST(PageRun, AModeOutsideTheTableStartsNoRun)
{
    for (int16_t res : {int16_t{-1}, int16_t{4}}) {
        Settings settings;
        settings.Res = res;
        PageRun run;
        EXPECT_FALSE(startPageRun(run, settings, PageClock{}, 0, 0)) << res;
        EXPECT_FALSE(run.running);
        EXPECT_EQ(run.rgba, nullptr);
    }
}

} // namespace
