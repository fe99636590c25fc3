// The animation run driven by the headless platform: its schedule of
// deformations and morphs seen through the presented pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/animation_run.h"
#include "app/display_failure.h"
#include "app/frame_pacer.h"
#include "app/host_window.h"
#include "core/frame_rate_text.h"
#include "core/plot.h"
#include "core/random_source.h"
#include "tests/allocation_counter.h"
#include "tests/test_support.h"
#include "platform/headless/headless.h"

namespace {

// Runs the animation on the headless platform and judges it by what it presents. A test fills in
// the global headlessRun (frame limit, hooks, context), calls startHeadlessRun and then
// runAnimation. The platform calls back into the hooks, which find their recorder through the
// context pointer. The checks then compare picture hashes, placements, presentation times and the
// platform's counters with values worked out separately. Because headlessRun and hostProcess are
// shared by all tests, they are reset before and after each one, and the hooks must be set after
// that reset and before the run starts.
struct Presented {
    uint64_t hash;
    int32_t width, height, bitsPerPixel, x, y;
};

// What the hooks of one run leave behind. Entry n of script and entry n of delivered describe the
// same pump, so the two must grow together. pumped is both the index of the next entry and the
// number of pumps so far, and it goes on counting past the end of the script.
struct Recorder {
    std::vector<Presented> frames;
    // The event of each pump, by call (none where delivered is false);
    // past the end, the window gone.
    std::vector<HostEvent> script;
    std::vector<bool> delivered;
    size_t pumped = 0;
};

// Reduces each picture to a hash, since a run can present 1000 of them; two frames count as the
// same picture when their hashes match.
void recordPresent(const FrameImage& image, int32_t x, int32_t y, void* context)
{
    auto& recorder = *static_cast<Recorder*>(context);
    recorder.frames.push_back(Presented{fnv1a(image.pixels, frameImageBytes(image)), image.width, image.height,
                                        image.bitsPerPixel, x, y});
}

// Uses up one script entry per call, even when that entry says no event was delivered, so entries
// line up with pumps. Once the script is exhausted it reports the window gone, which keeps a
// scripted run from going on without input.
bool scriptedEvent(HeadlessEvent& event, void* context)
{
    auto& recorder = *static_cast<Recorder*>(context);
    const size_t call = recorder.pumped++;
    if (call < recorder.script.size()) {
        event.event = recorder.script[call];
        return recorder.delivered[call];
    }
    event.event = HostEvent{HostEventKind::windowGone};
    return true;
}

// The recorder is a member of the fixture, so the context pointer given to the platform stays
// valid for the whole run. The parameterised suites derive from this class to get the same reset
// and the same helpers.
class AnimationRun : public testing::Test {
protected:
    void SetUp() override
    {
        startFreshProcess();
        settings.Quality = 10;
        settings.Res = 0;
        // The longest recorded run here has 1000 frames, so recording does not have to grow the
        // vector in the middle of a run.
        recorder.frames.reserve(1200);
    }
    void TearDown() override { startFreshProcess(); }

    // Sets the limit and the hooks before startHeadlessRun and leaves nextEvent alone, so a test
    // that wants scripted events must call script() first. The result is that of runAnimation,
    // false when the run was refused.
    bool run(uint64_t frames, bool showFrameRate = false)
    {
        headlessRun.frameLimit = frames;
        headlessRun.present = recordPresent;
        headlessRun.context = &recorder;
        startHeadlessRun();
        return runAnimation(settings, showFrameRate);
    }
    // Appends one pump to the script. The hook is installed here and not in run(), so tests
    // without a script keep the platform's own supply of events.
    void script(HostEvent event, bool delivered = true)
    {
        recorder.script.push_back(event);
        recorder.delivered.push_back(delivered);
        headlessRun.nextEvent = scriptedEvent;
    }
    // Hash of frame number n, counted from 1.
    uint64_t frame(size_t n) const { return recorder.frames.at(n - 1).hash; }
    // The picture of a preset as the run's frames show it (colour off).
    uint64_t presetHash(int index) const
    {
        // Takes size and depth from the first recorded frame, so at least one frame must have been
        // presented.
        const Presented& shown = recorder.frames.at(0);
        return renderedFigureHash(FigurePresets[index], settings, ColourSigns{}, shown.width, shown.height,
                                  shown.bitsPerPixel);
    }
    // The preset that a new-figure choice at the end of frame n takes.
    int presetChosenAfter(uint64_t n) const
    {
        // Repeats the draw with a generator of its own, seeded with the clock base plus the whole
        // seconds gone by at frame n. The division drops the fraction: at 50 frames a second,
        // frame 302 would give 6.
        RandomSource random;
        seed(random, headlessRun.clockBase + static_cast<uint32_t>(n / headlessRun.framesPerSecond));
        if (nextOdd(random))
            return next(random) % 17;
        // The first draw is stored before the second is made because C++ does not fix the order in
        // which the operands of + are evaluated. The sum runs from 0 to 9 + 7 = 16, the same range
        // as the % 17 branch.
        const int u = next(random) % 10;
        return u + next(random) % 8;
    }

    // A frame that differs from both neighbours is drawn during a morph (or
    // is the new preset right after it); during deformation frames come in
    // equal pairs. Returns, for every run of such frames, the frame at whose
    // end the new figure was chosen (two before the run) and the run's length.
    std::vector<std::pair<size_t, size_t>> morphs() const
    {
        std::vector<std::pair<size_t, size_t>> found;
        const size_t count = recorder.frames.size();
        // Zero means that no run is open; it cannot be mistaken for a frame, as the loop starts at
        // 2.
        size_t start = 0;
        // Stops one short of the last frame because each frame is compared with both neighbours. A
        // run still open at the end is not reported, so a test must present at least two frames
        // beyond the last morph it expects.
        for (size_t n = 2; n < count; ++n) {
            const bool lonely = frame(n) != frame(n - 1) && frame(n) != frame(n + 1);
            if (lonely && start == 0)
                start = n;
            if (!lonely && start != 0) {
                // For a choice at the end of frame 302, frame 303 repeats 302, frames 304 to 370
                // each differ from their neighbours, and 371 starts an equal pair. At n = 371 this
                // stores 304 - 2 = 302 and 371 - 304 = 67.
                found.emplace_back(start - 2, n - start);
                start = 0;
            }
        }
        return found;
    }

    Settings settings;
    Recorder recorder;
};

using Morphs = std::vector<std::pair<size_t, size_t>>;

TEST_F(AnimationRun, DefaultLifetimeMorphsAfterFrames302And603And904)
{
    settings.LifeTimeOneFig = 300;
    ASSERT_TRUE(run(1000));
    ASSERT_EQ(recorder.frames.size(), 1000u);
    EXPECT_EQ(morphs(), (Morphs{{302, 67}, {603, 67}, {904, 67}}));
}

// The choice falls on the first frame of an equal pair, so one more frame of lifetime moves it by
// a whole pair: from 302 to 304 for the first, and from 301 to 303 frames between one choice and
// the next.
TEST_F(AnimationRun, OddLifetimeMorphsAfterFrames304And607And910)
{
    settings.LifeTimeOneFig = 301;
    ASSERT_TRUE(run(1000));
    EXPECT_EQ(morphs(), (Morphs{{304, 67}, {607, 67}, {910, 67}}));
}

TEST_F(AnimationRun, EndlessLifetimeNeverMorphs)
{
    settings.LifeTimeOneFig = 32767;
    ASSERT_TRUE(run(800));
    EXPECT_TRUE(morphs().empty());
    // The last pair checked is 798 and 799; frame 800 would need frame 801 as its partner.
    for (size_t k = 1; 2 * k + 1 <= 800; ++k)
        ASSERT_EQ(frame(2 * k), frame(2 * k + 1)) << "frames " << 2 * k << " and " << 2 * k + 1;
}

TEST_F(AnimationRun, FirstFrameIsTheUndeformedPresetThenDeformationsShowTwice)
{
    // 302 frames hold the preset, the 150 pairs from 2 and 3 up to 300 and 301, and one frame
    // more, after which the first new figure would be chosen.
    ASSERT_TRUE(run(302));
    RandomSource random;
    seed(random, headlessRun.clockBase);
    EXPECT_EQ(frame(1), presetHash(next(random) % 17));
    EXPECT_NE(frame(1), frame(2));
    for (size_t k = 1; k <= 150; ++k)
        ASSERT_EQ(frame(2 * k), frame(2 * k + 1)) << "frames " << 2 * k << " and " << 2 * k + 1;
}

TEST_F(AnimationRun, AMorphEndsOnTheUndeformedNewPreset)
{
    // Sets no lifetime, so the frames 302 and 603 below also depend on the default in Settings
    // being 300. The run must reach 603 + 68 = 671.
    ASSERT_TRUE(run(700));
    for (uint64_t chosen : {302u, 603u}) {
        EXPECT_EQ(frame(chosen + 1), frame(chosen)) << "a morph starts from the figure just shown";
        EXPECT_EQ(frame(chosen + 68), presetHash(presetChosenAfter(chosen))) << "after the morph of frame " << chosen;
        EXPECT_NE(frame(chosen + 67), frame(chosen + 68)) << "the 67th morph frame is still a blend";
    }
}

TEST_F(AnimationRun, ShortLifetimesStillLiveTheSixtySevenFramesOfTheirMorph)
{
    // With so short a lifetime the morphs follow one another directly, 67 frames apart: the preset
    // chosen after frame 68 appears undeformed in frame 136, which is already the first frame
    // after the next choice, at 135.
    settings.LifeTimeOneFig = 66;
    ASSERT_TRUE(run(300));
    EXPECT_EQ(frame(69), frame(68));
    for (uint64_t chosen : {68u, 135u, 202u})
        EXPECT_EQ(frame(chosen + 68), presetHash(presetChosenAfter(chosen))) << "after the morph of frame " << chosen;
}

TEST_F(AnimationRun, MorphStepsSixtySevenTimesBeforeWrapping)
{
    uint32_t bits;
    // Compares the bits of the step, a float just about 0.015, so that even a change in its last
    // place is noticed. The schedule of 67 frames hangs on this value.
    std::memcpy(&bits, &morphBlendStep, sizeof bits);
    EXPECT_EQ(bits, 0x3C75C28Fu);

    Animation animation;
    animation.settings.LifeTimeOneFig = 800;
    MorphState& state = animation.morph;
    state.previous = FigurePresets[1];
    state.target = FigurePresets[2];
    state.blendStep = morphBlendStep;
    state.t = 0.0f;
    float last = 0.0f;
    // Makes 66 calls, which bring t to about 66 * 0.015 = 0.99. One more step would pass 1, so the
    // 67th call, after the loop, is the one that wraps.
    for (int drawn = 1; drawn < 67; ++drawn) {
        advanceMorph(animation);
        ASSERT_EQ(state.blendStep, morphBlendStep) << "wrapped after frame " << drawn;
        last = state.t;
    }
    // An exact comparison on purpose: the value lies slightly below 0.99 through float rounding,
    // and a different way of reaching it would show here.
    EXPECT_EQ(last, 0.9899992942810059f);
    advanceMorph(animation);
    EXPECT_EQ(state.t, 0.0f);
    // The wrap also replaces the step with 1, which is how the loop above can tell from blendStep
    // alone that no wrap has happened yet.
    EXPECT_EQ(state.blendStep, 1.0f);
    EXPECT_EQ(std::memcmp(&state.previous, &FigurePresets[2], sizeof(Figure)), 0)
        << "the wrap keeps the new preset as the figure to draw next";
}

TEST_F(AnimationRun, AlreadyClearDrawsNothingAndReleasesEverything)
{
    headlessRun.frameLimit = 0;
    headlessRun.present = recordPresent;
    headlessRun.context = &recorder;
    startHeadlessRun();
    // Ends the run before the animation is started, so runAnimation has to go through its setup
    // and cleanup without drawing a frame and still report success.
    endHostRun();
    startCountingAllocations();
    EXPECT_TRUE(runAnimation(settings));
    // Counting stops before the remaining checks, so that whatever they allocate stays out of the
    // numbers.
    const AllocationCounts counts = stopCountingAllocations();
    EXPECT_TRUE(recorder.frames.empty());
    EXPECT_EQ(headlessRun.displaysOpen, 0);
    EXPECT_EQ(headlessRun.bitmapsLive, 0);
    if (mallocIsCounted()) {
        EXPECT_GE(counts.allocations, 1u) << "the picture buffer was taken";
        // A realloc is counted as an allocation but not as a release, so resizing a live block
        // during the run would upset this balance just as a leaked block would.
        EXPECT_EQ(counts.releases, counts.allocations);
    }
}

TEST_F(AnimationRun, AWholeRunReleasesItsDisplayAndBitmap)
{
    ASSERT_TRUE(run(3));
    EXPECT_EQ(recorder.frames.size(), 3u);
    EXPECT_EQ(headlessRun.displaysOpen, 0);
    EXPECT_EQ(headlessRun.bitmapsLive, 0);
}

class UnknownResolution : public AnimationRun, public testing::WithParamInterface<int16_t> {};

TEST_P(UnknownResolution, TheRunRefusesItBeforeTheDisplayAndNothingIsPresented)
{
    settings.Res = GetParam();
    EXPECT_FALSE(run(5));
    EXPECT_TRUE(recorder.frames.empty());
    // displayOpenings counts openings over the whole run, while displaysOpen further down is what
    // is still open; the latter would also be 0 if a display had been opened and closed again.
    EXPECT_EQ(headlessRun.displayOpenings, 0) << "no display is handed a mode outside the table";
    EXPECT_STREQ(headlessRun.failure, "Direct Draw Init Failed (80070057)\n");
    // A resolution outside the table yields a mode of all zeros rather than an error, and
    // displayModeFailure has to recognise that mode as invalid.
    const DisplayMode mode = displayModeFor(settings.Res);
    EXPECT_EQ(mode.width, 0);
    EXPECT_EQ(mode.height, 0);
    EXPECT_EQ(mode.bitsPerPixel, 0);
    EXPECT_EQ(displayModeFailure(mode), invalidDisplayModeCode);
    EXPECT_EQ(headlessRun.displaysOpen, 0);
    EXPECT_EQ(headlessRun.bitmapsLive, 0);
}

// The other tests use resolutions 0 to 3, so 4 is the first value past them; -1 and 32767 cover a
// negative index and the top of int16_t.
INSTANTIATE_TEST_SUITE_P(Res, UnknownResolution, testing::Values<int16_t>(4, -1, 32767));

struct PlacementCase {
    int16_t res, zoom;
    Presented expected; // hash unused
};

class PicturePlacement : public AnimationRun, public testing::WithParamInterface<PlacementCase> {};

// Sizes and margins are rounded down. Res 0 at Zoom 33 gives 320 * 33 / 100 = 105 by 240 * 33 /
// 100 = 79, placed at (320 - 105) / 2 = 107 and (240 - 79) / 2 = 80.
TEST_P(PicturePlacement, CentredInTheDisplayMode)
{
    settings.Res = GetParam().res;
    settings.Zoom = GetParam().zoom;
    ASSERT_TRUE(run(1));
    ASSERT_EQ(recorder.frames.size(), 1u);
    const Presented& got = recorder.frames[0];
    const Presented& want = GetParam().expected;
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.bitsPerPixel, want.bitsPerPixel);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);

    // An animation started on that screen on its own places it alike.
    const DisplayMode mode = displayModeFor(settings.Res);
    Animation animation;
    startAnimation(animation, settings, mode.width, mode.height, mode.bitsPerPixel, SeedClock{});
    EXPECT_EQ(animation.pictureWidth, want.width);
    EXPECT_EQ(animation.pictureHeight, want.height);
    EXPECT_EQ(animation.pictureX, want.x);
    EXPECT_EQ(animation.pictureY, want.y);
    EXPECT_EQ(animation.image.width, want.width);
    EXPECT_EQ(animation.image.bitsPerPixel, want.bitsPerPixel);
    // This animation was started without runAnimation, so the test has to end it itself.
    endAnimation(animation);
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturePlacement,
                         testing::Values(PlacementCase{1, 80, {0, 512, 384, 32, 64, 48}},
                                         PlacementCase{1, 100, {0, 640, 480, 32, 0, 0}},
                                         PlacementCase{0, 33, {0, 105, 79, 32, 107, 80}},
                                         PlacementCase{2, 10, {0, 80, 60, 32, 360, 270}},
                                         PlacementCase{3, 80, {0, 512, 384, 16, 64, 48}}));

// The first frame of a run as presented: its place and its pixels.
struct ShownFrame {
    Presented place{};
    std::vector<uint8_t> pixels;
};

// Copies the pixels, because they are examined after the run that produced them has ended. A
// non-empty copy marks the first frame as taken, and later calls change nothing.
void keepFirstFrame(const FrameImage& image, int32_t x, int32_t y, void* context)
{
    auto& shown = *static_cast<ShownFrame*>(context);
    if (!shown.pixels.empty())
        return;
    shown.place = Presented{0, image.width, image.height, image.bitsPerPixel, x, y};
    const auto* bytes = static_cast<const uint8_t*>(image.pixels);
    shown.pixels.assign(bytes, bytes + frameImageBytes(image));
}

// Resets the process itself, so that a test can call it twice. Both runs then start from the same
// state and show the same figure, which is what lets their pictures be compared pixel by pixel.
ShownFrame firstFrame(const Settings& settings, bool showFrameRate)
{
    ShownFrame shown;
    startFreshProcess();
    headlessRun.frameLimit = 1;
    headlessRun.present = keepFirstFrame;
    headlessRun.context = &shown;
    startHeadlessRun();
    EXPECT_TRUE(runAnimation(settings, showFrameRate));
    return shown;
}

// Treats rows as packed without padding: in a 32-bit picture 320 wide, x = 5 and y = 2 give index
// 645 and byte 2580. Coordinates are not checked, so the caller must keep them inside the frame.
// memcpy reads the pixel from the byte buffer without aliasing trouble.
uint32_t pixelAt(const ShownFrame& frame, int32_t x, int32_t y)
{
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(frame.place.width) + static_cast<size_t>(x);
    if (frame.place.bitsPerPixel == 32) {
        uint32_t p;
        std::memcpy(&p, frame.pixels.data() + 4 * i, 4);
        return p;
    }
    uint16_t p;
    std::memcpy(&p, frame.pixels.data() + 2 * i, 2);
    return p;
}

struct FrameRateCase {
    int16_t res, zoom;
};

class FrameRateShown : public AnimationRun, public testing::WithParamInterface<FrameRateCase> {};

// -fps: the whole text is shown, over the picture where it fits and over
// the black around it where the picture is too small (Zoom 10 of
// 320x240), and the picture stays at its place.
TEST_P(FrameRateShown, TheWholeTextOverThePictureOrTheBlackAroundIt)
{
    settings.Res = GetParam().res;
    settings.Zoom = GetParam().zoom;
    const DisplayMode mode = displayModeFor(settings.Res);
    const ShownFrame plain = firstFrame(settings, false);
    const ShownFrame shown = firstFrame(settings, true);
    ASSERT_FALSE(plain.pixels.empty());
    ASSERT_FALSE(shown.pixels.empty());
    const Presented& p = plain.place;
    const Presented& s = shown.place;
    EXPECT_EQ(s.bitsPerPixel, p.bitsPerPixel);
    EXPECT_TRUE(s.x >= 0 && s.y >= 0 && s.x + s.width <= mode.width && s.y + s.height <= mode.height)
        << "on the screen";
    // The presented image may be larger than the plain picture to make room for the text, but it
    // must cover the picture completely; otherwise the loop below would miss part of it.
    ASSERT_TRUE(s.x <= p.x && s.y <= p.y && s.x + s.width >= p.x + p.width && s.y + s.height >= p.y + p.height)
        << "around the picture";

    // The text the first frame shows (no whole second yet), on black.
    const int32_t w = s.width, h = s.height;
    // A 32-bit mask of the text in the size of the presented image, used whatever the depth of the
    // screen: the loop asks just whether a pixel is zero.
    std::vector<uint32_t> reference(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    FrameImage text{reference.data(), w, h, 32, {}};
    drawFrameRateText(text, 0, 0);
    std::vector<uint32_t> roomy(200 * 50, 0);
    FrameImage roomyText{roomy.data(), 200, 50, 32, {}};
    drawFrameRateText(roomyText, 0, 0);
    // The same text drawn into a roomy 200 by 50 image has as many white pixels as the mask. Fewer
    // in the mask would mean that the image is too small for the text.
    EXPECT_EQ(std::count(reference.begin(), reference.end(), 0x00FFFFFFu),
              std::count(roomy.begin(), roomy.end(), 0x00FFFFFFu))
        << "no letter clipped";

    const uint32_t white = s.bitsPerPixel == 32 ? 0x00FFFFFFu : 0xFFFFu;
    int wrong = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Shifts from the presented image to the plain picture. Res 0 at Zoom 10 puts a 32 by
            // 24 picture at 144, 108; if the presented image began at x = 140, its column 0 would
            // give px = -4, outside, and column 4 would give px = 0.
            const int32_t px = s.x + x - p.x, py = s.y + y - p.y; // in the plain picture
            const bool inPicture = px >= 0 && py >= 0 && px < p.width && py < p.height;
            // The text takes precedence over the picture, and the picture over black. The
            // inPicture test must come before pixelAt, which does no range check.
            const uint32_t expected = reference[static_cast<size_t>(y * w + x)] ? white
                                      : inPicture                                ? pixelAt(plain, px, py)
                                                                                 : 0u;
            // Mismatches are added up and checked once, so a misplaced picture gives one failure
            // and not one for each pixel.
            wrong += pixelAt(shown, x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRateShown,
                         testing::Values(FrameRateCase{0, 10}, FrameRateCase{0, 11}, FrameRateCase{1, 50},
                                         FrameRateCase{3, 10}, FrameRateCase{2, 100}));

TEST_F(AnimationRun, AKeyPressEndsTheRunAfterItsFrame)
{
    for (int i = 0; i < 4; ++i)
        script({HostEventKind::exposed});
    script({HostEventKind::keyPressed, 0x1B});
    ASSERT_TRUE(run(100));
    EXPECT_EQ(recorder.frames.size(), 5u) << "the frame of the key press is still drawn";
    EXPECT_EQ(recorder.pumped, 5u) << "no event is taken after it";
    // The exit code is the code of the key that ended the run.
    EXPECT_EQ(hostProcess.exitCode, 0x1B);
}

TEST_F(AnimationRun, FramesWithoutEventsGoOnUntilAPointerMoveEndsTheRun)
{
    for (int i = 0; i < 3; ++i)
        script({}, false);
    script({HostEventKind::focusGained});
    script({HostEventKind::pointerMoved, 0, 10, 10});
    script({HostEventKind::pointerMoved, 0, 12, 8});
    // The moves to 10, 10 and 12, 8 leave the run going and this one ends it: seven pumps and
    // seven frames, with the frame of the last move still drawn.
    script({HostEventKind::pointerMoved, 0, 16, 8});
    ASSERT_TRUE(run(100));
    EXPECT_EQ(recorder.frames.size(), 7u);
    EXPECT_EQ(recorder.pumped, 7u);
    EXPECT_EQ(hostProcess.exitCode, 0);
}

class FramePacing : public AnimationRun, public testing::WithParamInterface<bool> {};

TEST_P(FramePacing, EveryFrameWaitsForItsSlotWhateverBecameOfItsPicture)
{
    // A display whose presents fail (as one whose surface is missing) must
    // not let the loop run free: each of the first nine frames sleeps until
    // its slot, one period after the one before; the tenth, drawn after the
    // event that ended the run, is drawn at once.
    headlessRun.presentsFail = GetParam();
    ASSERT_TRUE(run(10));
    // The platform counts a present even when it fails, whereas the hook, and so the recorder,
    // sees nothing of a failed one.
    EXPECT_EQ(headlessRun.framesPresented, 10u);
    EXPECT_EQ(recorder.frames.size(), GetParam() ? 0u : 10u);
    EXPECT_EQ(headlessRun.sleeps, 9u);
    EXPECT_EQ(headlessRun.steadyNanoseconds, 9 * framePeriodNanoseconds);
}

INSTANTIATE_TEST_SUITE_P(PresentsFail, FramePacing, testing::Bool());

// Frame 3 takes three periods to show.
void slowThirdFrame(const FrameImage& image, int32_t x, int32_t y, void* context)
{
    recordPresent(image, x, y, context);
    // Moves the clock after the frame has been recorded, so that the delay falls between frame 3
    // and frame 4.
    if (static_cast<Recorder*>(context)->frames.size() == 3)
        headlessRun.steadyNanoseconds += 3 * framePeriodNanoseconds;
}

TEST_F(AnimationRun, AFrameLateByMoreThanAPeriodStartsANewSchedule)
{
    headlessRun.frameLimit = 6;
    headlessRun.present = slowThirdFrame;
    headlessRun.context = &recorder;
    startHeadlessRun();
    ASSERT_TRUE(runAnimation(settings));
    // Frames 1 to 3 sleep to their slots; frame 4 is two periods late and
    // starts at once, and frame 5 keeps one period from it; frame 6, after
    // the run has ended, waits for nothing.
    EXPECT_EQ(headlessRun.sleeps, 4u);
    // Frames 1 to 3 go out at one, two and three periods, and the delay brings the clock to six.
    // Frame 4 goes out there, frame 5 at seven, and frame 6 adds nothing.
    EXPECT_EQ(headlessRun.steadyNanoseconds, 7 * framePeriodNanoseconds);
}

// Events that come while a frame waits for its slot, at the steady times
// given: each wakes the wait, as the window system's input does.
struct TimedEvents {
    struct Timed {
        int64_t at;
        HostEvent event;
    };
    std::vector<Timed> events;
    size_t next = 0;
    std::vector<int64_t> presentedAt;
};

// Tells the wait when the next input comes, without taking it; timedEventDue advances next. The
// time may lie beyond the deadline: with a key at 3 * p + 5 ms, the first frame is still expected
// at p.
int64_t timedEventArrives(int64_t deadline, void* context)
{
    const auto* timed = static_cast<const TimedEvents*>(context);
    return timed->next < timed->events.size() ? timed->events[timed->next].at : deadline;
}

// Hands over an event once the steady clock has reached its time, one for each call.
bool timedEventDue(HeadlessEvent& event, void* context)
{
    auto* timed = static_cast<TimedEvents*>(context);
    if (timed->next >= timed->events.size() || timed->events[timed->next].at > headlessRun.steadyNanoseconds)
        return false;
    event = {nullptr, timed->events[timed->next++].event};
    return true;
}

void recordPresentTime(const FrameImage&, int32_t, int32_t, void* context)
{
    static_cast<TimedEvents*>(context)->presentedAt.push_back(headlessRun.steadyNanoseconds);
}

// A key that comes while a frame waits is heard then: the frame after it,
// the last, is drawn at once, not at the slot. An event that ends nothing
// changes no frame's time.
TEST_F(AnimationRun, InputDuringTheWaitForASlotIsHeardAtOnce)
{
    constexpr int64_t p = framePeriodNanoseconds, ms = 1000000;
    const HostEvent key{HostEventKind::keyPressed, 81};
    const HostEvent exposed{HostEventKind::exposed};
    struct Case {
        const char* name;
        std::vector<TimedEvents::Timed> events;
        std::vector<int64_t> presentedAt;
    };
    // The last time in each list is that of the key, as that frame no longer waits for its slot.
    // In the second case the expose at p + 3 ms wakes the wait, yet the second frame stays at 2 *
    // p.
    const Case cases[] = {
        {"a key 5 ms into the fourth frame's wait", {{3 * p + 5 * ms, key}}, {p, 2 * p, 3 * p, 3 * p + 5 * ms}},
        {"an expose in the second wait, then a key in the fifth",
         {{p + 3 * ms, exposed}, {4 * p + 1 * ms, key}},
         {p, 2 * p, 3 * p, 4 * p, 4 * p + 1 * ms}},
        {"a key as the first frame waits", {{2 * ms, key}}, {2 * ms}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp resets the process once per test, so each case needs a reset of its own to start
        // its clock at zero and forget the previous exit code.
        startFreshProcess();
        TimedEvents timed;
        timed.events = c.events;
        headlessRun.frameLimit = 1000;
        headlessRun.present = recordPresentTime;
        headlessRun.context = &timed;
        headlessRun.nextEvent = timedEventDue;
        headlessRun.eventArrives = timedEventArrives;
        startHeadlessRun();
        ASSERT_TRUE(runAnimation(settings));
        EXPECT_EQ(hostProcess.exitCode, 81u); // each case ends with the key
        EXPECT_EQ(timed.presentedAt, c.presentedAt);
        // The hook reads timed through the context, and timed ends with this pass of the loop.
        headlessRun.eventArrives = nullptr;
    }
}

TEST_F(AnimationRun, ColourSignsFollowThePresetDraw)
{
    settings.onColor = 1;
    FrameClock clock;
    Animation animation;
    startAnimation(animation, settings, 320, 240, 32, seedClockOf(clock));
    RandomSource random;
    seed(random, clock.base);
    // Skips the number that picked the preset; without this the signs would be read one draw too
    // early.
    next(random);
    // Braced initialisers are evaluated from left to right, so the three draws come in the order
    // blue, green, red.
    int16_t signs[3] = {nextSign(random), nextSign(random), nextSign(random)};
    // Three equal signs are not allowed to stand: the first is turned round, so 1, 1, 1 becomes
    // -1, 1, 1.
    if (signs[0] == signs[1] && signs[1] == signs[2])
        signs[0] = static_cast<int16_t>(-signs[0]);
    EXPECT_EQ(animation.colourSigns.blueSign, signs[0]);
    EXPECT_EQ(animation.colourSigns.greenSign, signs[1]);
    EXPECT_EQ(animation.colourSigns.redSign, signs[2]);
    endAnimation(animation);

    // With colour off the signs are left as they were.
    settings.onColor = 0;
    Animation plain;
    plain.colourSigns = ColourSigns{-1, 1, 1};
    startAnimation(plain, settings, 320, 240, 32, seedClockOf(clock));
    for (int i = 0; i < 3; ++i)
        drawAnimationFrame(plain);
    EXPECT_EQ(plain.colourSigns.blueSign, -1);
    EXPECT_EQ(plain.colourSigns.greenSign, 1);
    EXPECT_EQ(plain.colourSigns.redSign, 1);
    endAnimation(plain);
}

} // namespace
