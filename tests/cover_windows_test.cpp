// The monitors beside the primary during a run, over a fake list of
// monitors: which get a window, each window's picture, its own sequence,
// input over it, and every window gone at the end.
#include <gtest/gtest.h>

#include <vector>

#include "app/animation_run.h"
#include "app/host_window.h"
#include "tests/test_support.h"
#include "platform/headless/headless.h"

namespace {

// Runs the whole animation on the headless platform and reads back what its windows were shown. A
// test fills headlessRun with monitors, hooks and a frame limit, then calls run or runWith, which
// start the headless run and then runAnimation; the outcome is read from the counters and windows
// in headlessRun. Hooks reach their state through headlessRun.context, so that pointer must be of
// the type the installed hooks cast it to. The frame whose pump brings the ending event is still
// presented, so expected counts are one above the frames presented when it arrives.
struct Shown {
    int32_t window;
    uint64_t hash;
};

// One object serves all three hooks of run(): the two recorders append to it and playScript reads
// its script. pumped is the index of the next script entry, so it must be back at 0 before another
// script is played.
struct CoverRecorder {
    std::vector<uint64_t> primary;
    std::vector<Shown> shown;
    std::vector<HeadlessEvent> script; // one a frame; then none, and the window gone with the last frame
    size_t pumped = 0;
};

void recordPrimary(const FrameImage& image, int32_t, int32_t, void* context)
{
    static_cast<CoverRecorder*>(context)->primary.push_back(fnv1a(image.pixels, frameImageBytes(image)));
}

void recordShown(int32_t window, const FrameImage& image, int32_t, int32_t, void* context)
{
    static_cast<CoverRecorder*>(context)->shown.push_back(Shown{window, fnv1a(image.pixels, frameImageBytes(image))});
}

// True from the pump of the last frame on: with a limit of 10, once 9 frames are presented. Adding
// 1 on the left, not subtracting it on the right, keeps a limit of 0 from wrapping round in
// unsigned arithmetic.
bool lastFrame() { return headlessRun.framesPresented + 1 >= headlessRun.frameLimit; }

bool playScript(HeadlessEvent& event, void* context)
{
    auto& recorder = *static_cast<CoverRecorder*>(context);
    const size_t call = recorder.pumped++;
    if (call < recorder.script.size()) {
        event = recorder.script[call];
        return true;
    }
    // The event is filled in on every call past the script, but it counts only when the function
    // returns true, which is in the last frame.
    event = HeadlessEvent{nullptr, {HostEventKind::windowGone}};
    return lastFrame();
}

class CoverRun : public testing::Test {
protected:
    void SetUp() override
    {
        startFreshProcess();
        settings.Quality = 10;
        settings.Res = 1; // 640 x 480
    }
    // Called by GoogleTest even when an ASSERT has left the test body early, so the reset does not
    // depend on how the test ended.
    void TearDown() override { startFreshProcess(); }

    void monitors(const std::vector<MonitorInfo>& list)
    {
        // Entries past the new count keep their old values; monitorCount is what ends the list.
        // The list has to fit in headlessRun.monitors.
        for (size_t i = 0; i < list.size(); ++i)
            headlessRun.monitors[i] = list[i];
        headlessRun.monitorCount = static_cast<int32_t>(list.size());
    }
    bool run(uint64_t frames, bool scripted = false)
    {
        headlessRun.frameLimit = frames;
        headlessRun.present = recordPrimary;
        headlessRun.pictureShown = recordShown;
        headlessRun.context = &recorder;
        if (scripted)
            headlessRun.nextEvent = playScript;
        // Hooks, context and limit are set before this call and have to survive it. The tests that
        // loop over cases also expect framesPresented and windowsMade to count from zero again in
        // each run.
        startHeadlessRun();
        return runAnimation(settings);
    }
    // A run of at most frames whose hooks, set by the caller, take context;
    // no picture is recorded.
    bool runWith(uint64_t frames, void* context)
    {
        headlessRun.frameLimit = frames;
        // Both picture hooks are taken out because recordPrimary and recordShown would cast
        // context to a CoverRecorder, and here it points to something else. nextEvent and
        // duringPump stay as the caller set them.
        headlessRun.present = nullptr;
        headlessRun.pictureShown = nullptr;
        headlessRun.context = context;
        startHeadlessRun();
        return runAnimation(settings);
    }
    std::vector<uint64_t> shownIn(int32_t window) const
    {
        // Keeps the order in which pictures were shown, so element 1 is the window's second
        // picture. A window that showed nothing gives an empty list.
        std::vector<uint64_t> hashes;
        for (const Shown& s : recorder.shown)
            if (s.window == window)
                hashes.push_back(s.hash);
        return hashes;
    }
    // The frame of a run on one monitor alone.
    std::vector<uint64_t> primaryAlone(uint64_t frames)
    {
        // run() records into the member recorder, so the test's own records are put aside and
        // restored afterwards. The monitor count is not restored: it stays 0 until monitors() is
        // called again.
        CoverRecorder saved = recorder;
        recorder = CoverRecorder{};
        headlessRun.monitorCount = 0;
        run(frames);
        std::vector<uint64_t> alone = recorder.primary;
        recorder = saved;
        return alone;
    }

    Settings settings;
    CoverRecorder recorder;
};

// The same 640 x 480 that SetUp chooses with Res 1, so the listed primary has the size of the mode
// the run opens.
const MonitorInfo primaryAfterSwitch{ScreenRect{0, 0, 640, 480}, true};

TEST_F(CoverRun, EveryOtherMonitorGetsAWindowWithAPictureOfItsOwnSize)
{
    // The primary stands in the middle of the list to show that it is skipped wherever it comes;
    // the other two get windows 0 and 1 in list order.
    monitors({MonitorInfo{ScreenRect{640, 0, 1920, 1080}, false}, primaryAfterSwitch,
              MonitorInfo{ScreenRect{-1280, -1024, 1280, 1024}, false}});
    ASSERT_TRUE(run(5));
    EXPECT_GE(headlessRun.monitorListings, 1);
    ASSERT_EQ(headlessRun.windowsMade, 2) << "the monitors are listed once the display is open";
    const HeadlessPictureWindow& right = headlessRun.windows[0];
    const HeadlessPictureWindow& left = headlessRun.windows[1];
    EXPECT_FALSE(right.preview);
    EXPECT_EQ(right.area.left, 640);
    EXPECT_EQ(right.area.width, 1920);
    EXPECT_EQ(right.area.height, 1080);
    EXPECT_EQ(left.area.left, -1280);
    EXPECT_EQ(left.area.top, -1024);
    // Zoom 80 % of each monitor, centred in its window, 32 bits.
    EXPECT_EQ(right.lastWidth, 1536);
    // 80 % of 1920 x 1080 is 1536 x 864; the margins are (1920 - 1536) / 2 = 192 and (1080 - 864)
    // / 2 = 108.
    EXPECT_EQ(right.lastHeight, 864);
    EXPECT_EQ(right.lastX, 192);
    EXPECT_EQ(right.lastY, 108);
    EXPECT_EQ(right.lastBitsPerPixel, 32);
    // Here the division leaves fractions, and they are cut off: 80 % of 1024 is 819.2, giving 819,
    // and (1024 - 819) / 2 is 102.5, giving 102.
    EXPECT_EQ(left.lastWidth, 1024);
    EXPECT_EQ(left.lastHeight, 819);
    EXPECT_EQ(left.lastX, 128);
    EXPECT_EQ(left.lastY, 102);
    EXPECT_EQ(right.pictures, 5u) << "a picture every frame";
    EXPECT_EQ(left.pictures, 5u);
    EXPECT_EQ(headlessWindowsLive(), 0) << "every window is gone at the end";
    EXPECT_EQ(headlessRun.displaysOpen, 0);
}

TEST_F(CoverRun, ThePrimaryDrawsExactlyAsAlone)
{
    monitors({primaryAfterSwitch, MonitorInfo{ScreenRect{640, 0, 640, 480}, false}});
    ASSERT_TRUE(run(40));
    const std::vector<uint64_t> beside = recorder.primary;
    // The run beside a cover has to come first, since primaryAlone empties the monitor list.
    // Comparing the vectors also compares their lengths, so a missing frame fails too.
    EXPECT_EQ(beside, primaryAlone(40));
}

TEST_F(CoverRun, EachWindowHasARandomSequenceOfItsOwn)
{
    // Two further monitors of the primary's size: same picture size, so
    // only their sequences can tell them apart.
    monitors({primaryAfterSwitch, MonitorInfo{ScreenRect{640, 0, 640, 480}, false},
              MonitorInfo{ScreenRect{1280, 0, 640, 480}, false}});
    ASSERT_TRUE(run(6));
    const std::vector<uint64_t> first = shownIn(0);
    const std::vector<uint64_t> second = shownIn(1);
    // Checked with ASSERT because elements up to index 4 are read below.
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 6u);
    // Frame 2 is the first deformation, drawn from each one's own seeds.
    EXPECT_NE(first[1], recorder.primary[1]);
    EXPECT_NE(second[1], recorder.primary[1]);
    EXPECT_NE(first[1], second[1]);
    // Each keeps the run's rhythm: deformations shown twice.
    EXPECT_EQ(first[1], first[2]);
    // Indexes count from 0, so this compares frames 4 and 5, as the line above compares 2 and 3:
    // each deformation begins on an even frame and is repeated on the next.
    EXPECT_EQ(second[3], second[4]);
}

TEST_F(CoverRun, AWindowThatCannotBeMadeLeavesTheOthers)
{
    monitors({primaryAfterSwitch, MonitorInfo{ScreenRect{640, 0, 800, 600}, false},
              MonitorInfo{ScreenRect{1440, 0, 800, 600}, false}});
    // The failed request takes no slot: the monitor at 640 gets nothing, and the one at 1440
    // becomes window 0.
    headlessRun.coverFailures = 1; // the first asked for
    ASSERT_TRUE(run(3));
    ASSERT_EQ(headlessRun.windowsMade, 1);
    EXPECT_EQ(headlessRun.windows[0].area.left, 1440);
    EXPECT_EQ(headlessRun.windows[0].pictures, 3u);
    EXPECT_EQ(headlessRun.framesPresented, 3u);
}

TEST_F(CoverRun, KeysAndPointerMovesOverAWindowEndTheRunAsOverThePrimary)
{
    monitors({primaryAfterSwitch, MonitorInfo{ScreenRect{640, 0, 800, 600}, false}});
    startHeadlessRun();
    // The address of the slot, taken before any window exists. It serves every case below because
    // each run makes one cover, and that cover takes slot 0. Events with a null window belong to
    // the primary.
    const PictureWindow cover = &headlessRun.windows[0]; // the first window the run makes
    const auto key = [](PictureWindow window, uint32_t code) { return HeadlessEvent{window, {HostEventKind::keyPressed, code}}; };
    const auto move = [](PictureWindow window, int32_t x, int32_t y, uint32_t code = 0) {
        return HeadlessEvent{window, {HostEventKind::pointerMoved, code, x, y}};
    };
    struct Case {
        const char* name;
        std::vector<HeadlessEvent> events;
        uint64_t frames; // drawn before the end; 10 is the whole run
        int32_t exitCode;
    };
    // Positions are relative to the window, and the cover starts at screen x 640. The slow move
    // thus goes 638, 640, 642: steps of 2, though 4 in all, so each move is measured from the one
    // before. The jump goes from 100 to 640 and ends the run. The code of the ending event becomes
    // the exit code: 0x41, 1 or 0.
    const Case cases[] = {
        {"a key over the cover", {{nullptr, {HostEventKind::exposed}}, key(cover, 0x41)}, 2, 0x41},
        {"a move of 3 over the cover", {move(cover, 10, 10), move(cover, 13, 10, 1)}, 2, 1},
        // From the primary's right edge onto the cover: 2 pixels, then 2 more.
        {"a slow move across the edge", {move(nullptr, 638, 100), move(cover, 0, 100), move(cover, 2, 101)}, 10, 0},
        {"a jump from the primary onto the cover", {move(nullptr, 100, 100), move(cover, 0, 100)}, 2, 0},
    };
    for (const Case& c : cases) {
        // Without a new recorder pumped would still be 2 after the first case, and the next
        // script, two events long, would count as already played.
        recorder = CoverRecorder{};
        recorder.script = c.events;
        ASSERT_TRUE(run(10, true)) << c.name;
        EXPECT_EQ(headlessRun.framesPresented, c.frames) << c.name;
        EXPECT_EQ(hostProcess.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(headlessRun.windows[0].pictures, c.frames) << c.name;
        EXPECT_EQ(headlessWindowsLive(), 0) << c.name;
    }
}

} // namespace

namespace {

// The monitors a display change brings, and the frame whose pump brings it.
struct LayoutChange {
    std::vector<MonitorInfo> after;
    // Compared with the frames already presented, so 2 means the pump of the third frame.
    uint64_t atFrame = 2;
};

bool changeLayout(HeadlessEvent& event, void* context)
{
    const auto& change = *static_cast<const LayoutChange*>(context);
    event = HeadlessEvent{nullptr, {HostEventKind::windowGone}};
    // This branch returns before lastFrame is asked, so atFrame must lie before the last frame;
    // otherwise monitorsChanged would take the place of the closing windowGone. The list is
    // replaced before the event is handed over, so its handler finds the new monitors.
    if (headlessRun.framesPresented == change.atFrame) {
        for (size_t i = 0; i < change.after.size(); ++i)
            headlessRun.monitors[i] = change.after[i];
        headlessRun.monitorCount = static_cast<int32_t>(change.after.size());
        event = HeadlessEvent{nullptr, {HostEventKind::monitorsChanged}};
        return true;
    }
    return lastFrame();
}

} // namespace

TEST_F(CoverRun, AfterADisplayChangeEveryMonitorPresentIsCoveredAndNoOther)
{
    const MonitorInfo right{ScreenRect{640, 0, 800, 600}, false};
    const MonitorInfo below{ScreenRect{0, 480, 800, 600}, false};
    struct Case {
        const char* name;
        std::vector<MonitorInfo> before, after;
        int32_t windowsMade;            // over the whole run
        std::vector<ScreenRect> liveAt; // the windows live just before the end
    };
    // A changed layout replaces every cover, even one whose monitor stayed put: adding a monitor
    // makes 1 + 2 = 3 windows, moving one 1 + 1 = 2. An unchanged layout makes no more than the
    // first.
    const Case cases[] = {
        {"nothing changed: the windows stay", {primaryAfterSwitch, right}, {primaryAfterSwitch, right}, 1,
         {right.area}},
        {"a monitor added", {primaryAfterSwitch, right}, {primaryAfterSwitch, right, below}, 3,
         {right.area, below.area}},
        {"a monitor moved", {primaryAfterSwitch, right}, {primaryAfterSwitch, below}, 2, {below.area}},
        {"a monitor removed", {primaryAfterSwitch, right}, {primaryAfterSwitch}, 1, {}},
    };
    for (const Case& c : cases) {
        monitors(c.before);
        LayoutChange change{c.after};
        headlessRun.nextEvent = changeLayout;
        ASSERT_TRUE(runWith(5, &change)) << c.name;
        EXPECT_EQ(headlessRun.windowsMade, c.windowsMade) << c.name;
        std::vector<ScreenRect> last;
        // Slots are filled in the order windows are made, so those live at the end are the last
        // liveAt.size() of them. With a monitor added, 3 made and 2 live leave slots 1 and 2, and
        // slot 0 is the replaced one.
        for (int32_t i = 0; i < headlessRun.windowsMade; ++i)
            if (headlessRun.windows[i].pictures > 0 && i >= headlessRun.windowsMade - static_cast<int32_t>(c.liveAt.size()))
                last.push_back(headlessRun.windows[i].area);
        ASSERT_EQ(last.size(), c.liveAt.size()) << c.name;
        const int32_t replaced = headlessRun.windowsMade - static_cast<int32_t>(c.liveAt.size());
        for (int32_t i = 0; i < replaced; ++i)
            EXPECT_LT(headlessRun.windows[i].pictures, 5u) << c.name << ": window " << i << " went at the change";
        for (size_t i = 0; i < last.size(); ++i) {
            EXPECT_EQ(last[i].left, c.liveAt[i].left) << c.name;
            EXPECT_EQ(last[i].top, c.liveAt[i].top) << c.name;
            EXPECT_EQ(last[i].width, c.liveAt[i].width) << c.name;
        }
        EXPECT_EQ(headlessWindowsLive(), 0) << c.name << ": every window is gone at the end";
        EXPECT_EQ(headlessRun.framesPresented, 5u) << c.name << ": the run goes on through the change";
    }
}

namespace {

// Losing the foreground gives the desktop its layout back while the frame
// loop pumps its events: the exclusive display restores the primary's
// own mode and the monitors move to their places before the run, each
// reported as the platform learns of it. The window had the focus before
// the first frame.
struct ForegroundLoss {
    std::vector<MonitorInfo> restored;
    uint64_t atFrame = 3;
};

void loseTheForeground(uint64_t framesPresented, void* context)
{
    const auto& loss = *static_cast<const ForegroundLoss*>(context);
    // Focus has to be gained first, so that the later focusLost takes away something the run had.
    if (framesPresented == 0)
        hostWindowEvent({HostEventKind::focusGained});
    if (framesPresented != loss.atFrame)
        return;
    // The order is the point of the test: the loss ends the run, and the monitor change then
    // arrives in the same pump, before the frame is finished.
    hostWindowEvent({HostEventKind::focusLost});
    for (size_t i = 0; i < loss.restored.size(); ++i)
        headlessRun.monitors[i] = loss.restored[i];
    headlessRun.monitorCount = static_cast<int32_t>(loss.restored.size());
    hostWindowEvent({HostEventKind::monitorsChanged});
}

} // namespace

TEST_F(CoverRun, ARunThatLosesTheForegroundCoversNoMonitorAgain)
{
    const MonitorInfo primaryRestored{ScreenRect{0, 0, 800, 600}, true};
    struct Case {
        const char* name;
        MonitorInfo during, restored; // the second monitor
    };
    // In the second case the other monitor stays where it was, yet the layout still differs,
    // because the primary goes from 640 x 480 to 800 x 600.
    const Case cases[] = {
        {"second monitor on the right, moved by the restored mode", {ScreenRect{640, 0, 800, 600}, false},
         {ScreenRect{800, 0, 800, 600}, false}},
        {"second monitor on the left, where it was", {ScreenRect{-800, 0, 800, 600}, false},
         {ScreenRect{-800, 0, 800, 600}, false}},
    };
    for (const Case& c : cases) {
        monitors({primaryAfterSwitch, c.during});
        ForegroundLoss loss{{primaryRestored, c.restored}};
        headlessRun.duringPump = loseTheForeground;
        // The limit of 1000 is far above the 4 frames expected, so the end cannot come from the
        // limit.
        ASSERT_TRUE(runWith(1000, &loss)) << c.name;
        EXPECT_EQ(headlessRun.framesPresented, 4u) << c.name << ": the frame whose pump saw the loss is the last";
        EXPECT_TRUE(hostProcess.activation.endedRun) << c.name << ": the loss ended the run";
        ASSERT_EQ(headlessRun.windowsMade, 1) << c.name << ": no window is made after the run has ended";
        EXPECT_EQ(headlessRun.windows[0].area.left, c.during.area.left) << c.name;
        EXPECT_EQ(headlessWindowsLive(), 0) << c.name << ": every window is gone at the end";
    }
}
