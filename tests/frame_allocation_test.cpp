// The frame loop takes no memory: everything a run needs is allocated
// before the first frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/animation_run.h"
#include "tests/allocation_counter.h"
#include "tests/test_support.h"
#include "platform/headless/headless.h"

namespace {

AllocationCounts lastCounts;

struct Window {
    uint64_t firstCounted;
    uint64_t lastCounted;
};

// Counting runs from the present of the second frame to the present of the
// last one; the hook itself allocates nothing.
void countBetweenPresents(const FrameImage&, int32_t, int32_t, void* context)
{
    const auto& window = *static_cast<const Window*>(context);
    const uint64_t frame = headlessRun.framesPresented + 1;
    if (frame == window.firstCounted)
        startCountingAllocations();
    if (frame == window.lastCounted)
        lastCounts = stopCountingAllocations();
}

class FrameAllocation : public testing::TestWithParam<int16_t> {
protected:
    void SetUp() override { startFreshProcess(); }
    void TearDown() override { startFreshProcess(); }
    Settings settings;
};

TEST_P(FrameAllocation, NothingBetweenTheSecondAndTheLastPresent)
{
    // Long enough for deformations, a whole morph and the next figure.
    settings.Res = GetParam();
    settings.Quality = 10;
    settings.LifeTimeOneFig = 100;
    settings.onColor = 1;
    Window window{2, 260};
    headlessRun.frameLimit = window.lastCounted;
    // A monitor beside the primary: its window's frames take nothing either.
    headlessRun.monitors[0] = MonitorInfo{ScreenRect{0, 0, 640, 480}, true};
    headlessRun.monitors[1] = MonitorInfo{ScreenRect{640, 0, 800, 600}, false};
    headlessRun.monitorCount = 2;
    headlessRun.present = countBetweenPresents;
    headlessRun.context = &window;
    startHeadlessRun();
    lastCounts = AllocationCounts{};
    lastCounts.allocations = ~0ull; // unchanged if the hook never stopped counting
    ASSERT_TRUE(runAnimation(settings));
    EXPECT_EQ(headlessRun.framesPresented, window.lastCounted);
    ASSERT_EQ(headlessRun.windowsMade, 1);
    EXPECT_EQ(headlessRun.windows[0].pictures, window.lastCounted);
    EXPECT_EQ(lastCounts.allocations, 0u);
    EXPECT_EQ(lastCounts.releases, 0u);
    if (!mallocIsCounted())
        std::printf("note: malloc belongs to the sanitizer here; only new and delete were counted\n");
}

INSTANTIATE_TEST_SUITE_P(Res, FrameAllocation, testing::Values<int16_t>(0, 3));

TEST(AllocationCounter, SeesAnAllocation)
{
    // The counter itself must be able to fail the test above: core takes
    // its buffers with malloc and calloc, the rest with new.
    startCountingAllocations();
    int* volatile p = new int(3);
    delete p;
    if (mallocIsCounted()) {
        void* volatile m = std::malloc(24);
        std::free(m);
        void* volatile c = std::calloc(3, 8);
        std::free(c);
    }
    const AllocationCounts counts = stopCountingAllocations();
    const uint64_t expected = mallocIsCounted() ? 3u : 1u;
    EXPECT_EQ(counts.allocations, expected);
    EXPECT_EQ(counts.releases, expected);
}

} // namespace
