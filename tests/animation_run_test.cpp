// The animation run driven by the headless platform: its schedule of
// deformations and morphs seen through the presented pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/plot.h"
#include "core/random_source.h"
#include "app/animation_run.h"
#include "app/host_window.h"
#include "tests/allocation_counter.h"
#include "tests/test_support.h"
#include "platform/headless/headless.h"

namespace {

struct Presented {
    uint64_t hash;
    int32_t width, height, bitsPerPixel, x, y;
};

struct Recorder {
    std::vector<Presented> frames;
    // Messages the run retrieves, by call; past the end, a destroy.
    std::vector<HostMessage> script;
    std::vector<bool> scriptResults;
    size_t retrieved = 0;
    std::vector<HostMessage> passedOn;
};

void recordPresent(const FrameImage& image, int32_t x, int32_t y, void* context)
{
    auto& recorder = *static_cast<Recorder*>(context);
    recorder.frames.push_back(Presented{fnv1a(image.pixels, frameImageBytes(image)), image.width, image.height,
                                        image.bitsPerPixel, x, y});
}

bool scriptedRetrieve(HostMessage& message, void* context)
{
    auto& recorder = *static_cast<Recorder*>(context);
    const size_t call = recorder.retrieved++;
    if (call < recorder.script.size()) {
        message = recorder.script[call];
        return recorder.scriptResults[call];
    }
    message = HostMessage{hostWindow, messageDestroy, 0, 0};
    return true;
}

intptr_t recordPassedOn(const HostMessage& message, void* context)
{
    static_cast<Recorder*>(context)->passedOn.push_back(message);
    return 0;
}

class AnimationRun : public testing::Test {
protected:
    void SetUp() override
    {
        resetProcessState();
        settings.Quality = 10;
        settings.Res = 0;
        recorder.frames.reserve(1200);
    }
    void TearDown() override { resetProcessState(); }

    bool run(uint64_t frames)
    {
        headlessRun.frameLimit = frames;
        headlessRun.present = recordPresent;
        headlessRun.defaultProc = recordPassedOn;
        headlessRun.context = &recorder;
        resetHeadlessRun();
        return runAnimation();
    }
    void script(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0, bool result = true)
    {
        recorder.script.push_back(HostMessage{hostWindow, message, wParam, lParam});
        recorder.scriptResults.push_back(result);
        headlessRun.retrieve = scriptedRetrieve;
    }
    // Hash of frame number n, counted from 1.
    uint64_t frame(size_t n) const { return recorder.frames.at(n - 1).hash; }
    uint64_t presetHash(int index) const
    {
        return renderedFigureHash(FigurePresets[index], pictureWidth, pictureHeight, displayMode.bitsPerPixel);
    }
    // The preset that a new-figure choice at the end of frame n takes.
    int presetChosenAfter(uint64_t n) const
    {
        seed(headlessRun.clockBase + static_cast<uint32_t>(n / headlessRun.framesPerSecond));
        if (nextOdd())
            return next() % 17;
        const int u = next() % 10;
        return u + next() % 8;
    }

    // A frame that differs from both neighbours is drawn during a morph (or
    // is the new preset right after it); during deformation frames come in
    // equal pairs. Returns, for every run of such frames, the frame at whose
    // end the new figure was chosen (two before the run) and the run's length.
    std::vector<std::pair<size_t, size_t>> morphs() const
    {
        std::vector<std::pair<size_t, size_t>> found;
        const size_t count = recorder.frames.size();
        size_t start = 0;
        for (size_t n = 2; n < count; ++n) {
            const bool lonely = frame(n) != frame(n - 1) && frame(n) != frame(n + 1);
            if (lonely && start == 0)
                start = n;
            if (!lonely && start != 0) {
                found.emplace_back(start - 2, n - start);
                start = 0;
            }
        }
        return found;
    }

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
    for (size_t k = 1; 2 * k + 1 <= 800; ++k)
        ASSERT_EQ(frame(2 * k), frame(2 * k + 1)) << "frames " << 2 * k << " and " << 2 * k + 1;
}

TEST_F(AnimationRun, FirstFrameIsTheUndeformedPresetThenDeformationsShowTwice)
{
    ASSERT_TRUE(run(302));
    seed(headlessRun.clockBase);
    EXPECT_EQ(frame(1), presetHash(next() % 17));
    EXPECT_NE(frame(1), frame(2));
    for (size_t k = 1; k <= 150; ++k)
        ASSERT_EQ(frame(2 * k), frame(2 * k + 1)) << "frames " << 2 * k << " and " << 2 * k + 1;
}

TEST_F(AnimationRun, AMorphEndsOnTheUndeformedNewPreset)
{
    ASSERT_TRUE(run(700));
    for (uint64_t chosen : {302u, 603u}) {
        EXPECT_EQ(frame(chosen + 1), frame(chosen)) << "a morph starts from the figure just shown";
        EXPECT_EQ(frame(chosen + 68), presetHash(presetChosenAfter(chosen))) << "after the morph of frame " << chosen;
        EXPECT_NE(frame(chosen + 67), frame(chosen + 68)) << "the 67th morph frame is still a blend";
    }
}

TEST_F(AnimationRun, ShortLifetimesStillLiveTheSixtySevenFramesOfTheirMorph)
{
    settings.LifeTimeOneFig = 66;
    ASSERT_TRUE(run(300));
    EXPECT_EQ(frame(69), frame(68));
    for (uint64_t chosen : {68u, 135u, 202u})
        EXPECT_EQ(frame(chosen + 68), presetHash(presetChosenAfter(chosen))) << "after the morph of frame " << chosen;
}

TEST_F(AnimationRun, MorphStepsSixtySevenTimesBeforeWrapping)
{
    uint32_t bits;
    std::memcpy(&bits, &morphBlendStep, sizeof bits);
    EXPECT_EQ(bits, 0x3C75C28Fu);

    settings.LifeTimeOneFig = 800;
    MorphState state;
    state.previous = FigurePresets[1];
    state.target = FigurePresets[2];
    state.blendStep = morphBlendStep;
    state.t = 0.0f;
    float last = 0.0f;
    for (int drawn = 1; drawn < 67; ++drawn) {
        advanceMorph(state);
        ASSERT_EQ(state.blendStep, morphBlendStep) << "wrapped after frame " << drawn;
        last = state.t;
    }
    EXPECT_EQ(last, 0.9899992942810059f);
    advanceMorph(state);
    EXPECT_EQ(state.t, 0.0f);
    EXPECT_EQ(state.blendStep, 1.0f);
    EXPECT_EQ(std::memcmp(&state.previous, &FigurePresets[2], sizeof(Figure)), 0)
        << "the wrap keeps the new preset as the figure to draw next";
}

TEST_F(AnimationRun, AlreadyClearDrawsNothingAndReleasesEverything)
{
    headlessRun.frameLimit = 0;
    headlessRun.present = recordPresent;
    headlessRun.context = &recorder;
    resetHeadlessRun();
    ASSERT_EQ(running, 0);
    startCountingAllocations();
    EXPECT_TRUE(runAnimation());
    const AllocationCounts counts = stopCountingAllocations();
    EXPECT_TRUE(recorder.frames.empty());
    EXPECT_EQ(headlessRun.displaysOpen, 0);
    EXPECT_EQ(headlessRun.bitmapsLive, 0);
    if (mallocIsCounted()) {
        EXPECT_GE(counts.allocations, 1u) << "the picture buffer was taken";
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

TEST_P(UnknownResolution, TheDisplayRefusesAndNothingIsPresented)
{
    settings.Res = GetParam();
    EXPECT_FALSE(run(5));
    EXPECT_TRUE(recorder.frames.empty());
    EXPECT_STREQ(headlessRun.failure, "Direct Draw Init Failed (80070057)\n");
    EXPECT_EQ(displayMode.width, 0);
    EXPECT_EQ(displayMode.height, 0);
    EXPECT_EQ(displayMode.bitsPerPixel, 0);
    EXPECT_EQ(headlessRun.displaysOpen, 0);
    EXPECT_EQ(headlessRun.bitmapsLive, 0);
}

INSTANTIATE_TEST_SUITE_P(Res, UnknownResolution, testing::Values<int16_t>(4, -1, 32767));

struct PlacementCase {
    int16_t res, zoom;
    Presented expected; // hash unused
};

class PicturePlacement : public AnimationRun, public testing::WithParamInterface<PlacementCase> {};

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
    EXPECT_EQ(pictureWidth, want.width);
    EXPECT_EQ(pictureHeight, want.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturePlacement,
                         testing::Values(PlacementCase{1, 80, {0, 512, 384, 32, 64, 48}},
                                         PlacementCase{1, 100, {0, 640, 480, 32, 0, 0}},
                                         PlacementCase{0, 33, {0, 105, 79, 32, 107, 80}},
                                         PlacementCase{2, 10, {0, 80, 60, 32, 360, 270}},
                                         PlacementCase{3, 80, {0, 512, 384, 16, 64, 48}}));

TEST_F(AnimationRun, AKeyPressEndsTheRunAfterItsFrame)
{
    for (int i = 0; i < 4; ++i)
        script(messagePaint);
    script(messageKeyDown, 0x1B);
    ASSERT_TRUE(run(100));
    EXPECT_EQ(recorder.frames.size(), 5u) << "the frame of the key press is still drawn";
    EXPECT_EQ(recorder.retrieved, 5u) << "no message is retrieved after it";
    EXPECT_EQ(lastMessage.message, messageKeyDown);
    EXPECT_EQ(lastMessage.wParam, 0x1Bu);
}

TEST_F(AnimationRun, QuitMessagesAreNeitherDispatchedNorAnEnd)
{
    const uint32_t quit = 0x0012;
    for (int i = 0; i < 3; ++i)
        script(quit, 7, 0, false);
    script(messageLeftButtonDown);
    script(messageMouseMove, 0, pointParam(10, 10));
    script(messageMouseMove, 0, pointParam(12, 8));
    script(messageMouseMove, 0, pointParam(16, 8), true);
    ASSERT_TRUE(run(100));
    EXPECT_EQ(recorder.frames.size(), 7u);
    ASSERT_EQ(recorder.passedOn.size(), 1u) << "only the button press reaches the default procedure";
    EXPECT_EQ(recorder.passedOn[0].message, messageLeftButtonDown);
    EXPECT_EQ(lastMessage.message, messageMouseMove);
}

TEST_F(AnimationRun, ColourSignsFollowThePresetDraw)
{
    settings.onColor = 1;
    ASSERT_TRUE(run(1));
    seed(headlessRun.clockBase);
    next();
    int16_t signs[3] = {nextSign(), nextSign(), nextSign()};
    if (signs[0] == signs[1] && signs[1] == signs[2])
        signs[0] = static_cast<int16_t>(-signs[0]);
    EXPECT_EQ(colourSigns.blueSign, signs[0]);
    EXPECT_EQ(colourSigns.greenSign, signs[1]);
    EXPECT_EQ(colourSigns.redSign, signs[2]);

    // With colour off the signs are left as they were.
    resetProcessState();
    settings.Quality = 10;
    colourSigns = ColourSigns{-1, 1, 1};
    Recorder other;
    headlessRun.frameLimit = 3;
    headlessRun.context = &other;
    headlessRun.present = recordPresent;
    resetHeadlessRun();
    ASSERT_TRUE(runAnimation());
    EXPECT_EQ(colourSigns.blueSign, -1);
    EXPECT_EQ(colourSigns.greenSign, 1);
    EXPECT_EQ(colourSigns.redSign, 1);
}

} // namespace
