/*
 * Sends host events to hostWindowEvent and checks what they leave in hostProcess: whether running
 * is cleared, which exit code stays, and the pointer, display and activation state. Pointer moves,
 * single events and focus sequences are tables run through parameterised tests, while the plain
 * tests spell out sequences that mix events or look at stored state. The order of events matters
 * throughout, because the outcome of a move or a focus change depends on what came before it.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/host_window.h"
#include "tests/test_support.h"

namespace {

// hostProcess is shared by all the tests in the program, so startFreshProcess is called on both
// sides of each test: before it, so that earlier events don't count, and after it, so that a
// cleared running or a set endsRun isn't left for the next one.
class HostWindowEvents : public testing::Test {
protected:
    void SetUp() override { startFreshProcess(); }
    void TearDown() override { startFreshProcess(); }
    static void report(HostEventKind kind, uint32_t code = 0) { hostWindowEvent({kind, code}); }
    static void moveTo(int32_t x, int32_t y) { hostWindowEvent({HostEventKind::pointerMoved, 0, x, y}); }
};

struct MoveCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> moves;
    size_t endsAt; // the move (from 1) after which running is clear; 0: never
};

class PointerMoves : public HostWindowEvents, public testing::WithParamInterface<MoveCase> {};

TEST_P(PointerMoves, MoreThanTwoPixelsFromThePreviousMoveEndTheRun)
{
    const MoveCase& c = GetParam();
    for (size_t i = 0; i < c.moves.size(); ++i) {
        moveTo(c.moves[i].first, c.moves[i].second);
        // i counts from 0 and endsAt from 1. With endsAt 3, running must still be set after moves
        // 1 and 2 and be clear after move 3, so ending too early fails as surely as ending too
        // late.
        const bool shouldRun = c.endsAt == 0 || i + 1 < c.endsAt;
        ASSERT_EQ(hostProcess.running != 0, shouldRun) << "after move " << i + 1;
    }
    EXPECT_EQ(hostProcess.exitCode, 0) << "a run ended by a pointer move exits with its code, 0";
}

// The limit holds for each axis by itself: {100, 100} to {102, 102} goes on, while 103 on one axis
// ends the run. SlowDriftNeverEnds travels 12 pixels in steps of 2, which only a comparison with
// the previous move allows. In the wide case 65535 reads as -1, 2 away from 1, and 65540 reads as
// 4, 3 away from 1, so the third move ends it. At the 16-bit edge the difference itself must not
// wrap: 32767 to -32768 counts as 65535 apart, not 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerMoves,
    testing::Values(MoveCase{"FirstMoveNeverEnds", {{1000, -1000}}, 0},
                    MoveCase{"TwoPixelsKeepGoing", {{100, 100}, {102, 102}, {100, 100}, {98, 102}}, 0},
                    MoveCase{"ThreePixelsRightEnd", {{100, 100}, {103, 100}}, 2},
                    MoveCase{"ThreePixelsUpEnd", {{100, 100}, {100, 97}}, 2},
                    MoveCase{"ThreePixelsDownEnd", {{100, 100}, {100, 103}}, 2},
                    MoveCase{"ThreePixelsStraightLeftEnd", {{100, 100}, {97, 100}}, 2},
                    MoveCase{"ThreePixelsDownLeftEnd", {{100, 100}, {98, 102}, {95, 105}}, 3},
                    MoveCase{"TwoPixelsDownAndLeftKeepGoing", {{100, 100}, {98, 102}, {96, 104}, {94, 104}, {94, 106}}, 0},
                    MoveCase{"ThreePixelsLeftEnd", {{100, 100}, {99, 101}, {96, 101}}, 3},
                    MoveCase{"SignedSixteenBitPositions", {{-1, -1}, {1, 1}, {-1, 1}}, 0},
                    MoveCase{"SlowDriftNeverEnds", {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}, {12, 12}}, 0},
                    MoveCase{"ComparedWithThePreviousNotTheFirst", {{0, 0}, {2, 0}, {4, 0}, {7, 0}}, 4},
                    MoveCase{"WrapAtTheSixteenBitEdge", {{32767, 0}, {-32768, 0}}, 2},
                    // Positions beyond 16 bits are compared by their low 16 bits.
                    MoveCase{"SixteenBitsOfWidePositions", {{65535, 0}, {1, 0}, {65540, 0}}, 3}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The position is stored even by the move that ends the run, so lastX and lastY hold the second
// move and not the first.
TEST_F(HostWindowEvents, TheEndingMoveIsRemembered)
{
    moveTo(5, 6);
    moveTo(50, 60);
    EXPECT_EQ(hostProcess.running, 0);
    EXPECT_EQ(hostProcess.pointer.lastX, 50);
    EXPECT_EQ(hostProcess.pointer.lastY, 60);
    EXPECT_TRUE(hostProcess.pointer.seen);
}

struct EventCase {
    const char* name;
    HostEventKind kind;
    uint32_t code;
    bool endsRun;
    int32_t exitCode;
};

class Events : public HostWindowEvents, public testing::WithParamInterface<EventCase> {};

TEST_P(Events, WhatEachEventDoes)
{
    const EventCase& c = GetParam();
    report(c.kind, c.code);
    EXPECT_EQ(hostProcess.running == 0, c.endsRun);
    EXPECT_EQ(hostProcess.exitCode, c.exitCode);
    // Checked for every case, so an event of another kind that set displayChanged would fail here
    // too.
    EXPECT_EQ(hostProcess.displayChanged, c.kind == HostEventKind::monitorsChanged);
}

// An event that ends the run passes its code on as the exit code, as with 0x73, which is 115; for
// the others the exit code stays 0. The two focus cases end nothing because endsRun has not been
// set.
INSTANTIATE_TEST_SUITE_P(Cases, Events,
                         testing::Values(EventCase{"KeyPressed", HostEventKind::keyPressed, 0x41, true, 0x41},
                                         EventCase{"EscapePressed", HostEventKind::keyPressed, 0x1B, true, 0x1B},
                                         EventCase{"AltF4", HostEventKind::closeRequested, 0x73, true, 115},
                                         EventCase{"CloseBox", HostEventKind::closeRequested, 0, true, 0},
                                         EventCase{"WindowGone", HostEventKind::windowGone, 0, true, 0},
                                         EventCase{"Exposed", HostEventKind::exposed, 0, false, 0},
                                         EventCase{"MonitorsChanged", HostEventKind::monitorsChanged, 0, false, 0},
                                         EventCase{"FocusGainedBeforeTheRun", HostEventKind::focusGained, 0, false, 0},
                                         EventCase{"FocusLostBeforeTheRun", HostEventKind::focusLost, 0, false, 0}),
                         [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// The jump of 99 pixels, the second key and the close request would each end a fresh run with a
// code of its own, 0, 0x41 and 0x73. After the first key they must leave 0x20 in place.
TEST_F(HostWindowEvents, RepeatedKeysAndLaterEventsNeverSetRunningAgainNorChangeTheExitCode)
{
    report(HostEventKind::keyPressed, 0x20);
    EXPECT_EQ(hostProcess.running, 0);
    moveTo(1, 1);
    moveTo(100, 100);
    report(HostEventKind::exposed);
    report(HostEventKind::keyPressed, 0x41);
    report(HostEventKind::closeRequested, 0x73);
    report(HostEventKind::windowGone);
    EXPECT_EQ(hostProcess.running, 0);
    EXPECT_EQ(hostProcess.exitCode, 0x20) << "the event that ended the run sets the exit code";
}

// Focus changes: once the run has set up its display, the host window
// losing the focus ends the run with the loss's code; before that, and
// unless the window had the focus, nothing.
struct FocusStep {
    bool gained;
    uint32_t code;    // of a loss
    bool armedBefore; // endsRun is set before this step
};

struct FocusCase {
    const char* name;
    std::vector<FocusStep> steps;
    size_t endsAt; // the step (from 1) after which running is clear; 0: never
    int32_t exitCode;
};

class Focus : public HostWindowEvents, public testing::WithParamInterface<FocusCase> {};

TEST_P(Focus, ALossAfterTheSetUpEndsTheRun)
{
    const FocusCase& c = GetParam();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const FocusStep& step = c.steps[i];
        // The test sets endsRun itself, standing in for the display set-up, and does so before the
        // step is reported, so that the same step is already judged by it.
        if (step.armedBefore)
            hostProcess.activation.endsRun = true;
        report(step.gained ? HostEventKind::focusGained : HostEventKind::focusLost, step.code);
        const bool shouldRun = c.endsAt == 0 || i + 1 < c.endsAt;
        ASSERT_EQ(hostProcess.running != 0, shouldRun) << "after step " << i + 1;
    }
    EXPECT_EQ(hostProcess.exitCode, c.exitCode);
    // endedRun tells a run ended by a focus loss from one ended in another way, so it must stay
    // false in the cases where no loss counts.
    EXPECT_EQ(hostProcess.activation.endedRun, c.endsAt != 0);
}

constexpr uint32_t minimised = 0x10000; // Windows: WA_INACTIVE, minimised
constexpr FocusStep gained{true, 0, false};
constexpr FocusStep lost{false, 0, false};
constexpr FocusStep gainedArmed{true, 0, true};
constexpr FocusStep lostArmed{false, 0, true};

// A loss counts only if the window has the focus at that moment and endsRun is set. In
// GainedAgainAfterTheSetUp the loss at step 2 comes too early and the one at step 4 ends the run.
// In LeftUnfocusedBySetUp the focus is already gone at step 2, so the armed loss at step 3 changes
// nothing. The minimised case expects all of 0x10000 as exit code; its low 16 bits alone would
// give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Focus,
    testing::Values(FocusCase{"GainThenLose", {gained, gained, lostArmed, lostArmed}, 3, 0},
                    FocusCase{"MinimisedCarriesItsCode", {gained, {false, minimised, true}}, 2, 0x10000},
                    FocusCase{"SetUpChangesDoNotCount", {gained, lost, gained, lost, gained}, 0, 0},
                    FocusCase{"GainedAgainAfterTheSetUp", {gained, lost, gainedArmed, lostArmed}, 4, 0},
                    FocusCase{"NeverFocusedNeverEnds", {lostArmed, lostArmed}, 0, 0},
                    FocusCase{"LeftUnfocusedBySetUp", {gained, lost, lostArmed}, 0, 0}),
    [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// Here the loss meets both conditions for ending a run, focus held and endsRun set, but the key
// came first. It must neither replace 0x41 with 0x10000 nor set endedRun.
TEST_F(HostWindowEvents, AFocusLossAfterAKeyKeepsTheKeysCode)
{
    report(HostEventKind::focusGained);
    hostProcess.activation.endsRun = true;
    report(HostEventKind::keyPressed, 0x41);
    report(HostEventKind::focusLost, minimised);
    EXPECT_EQ(hostProcess.running, 0);
    EXPECT_EQ(hostProcess.exitCode, 0x41);
    EXPECT_FALSE(hostProcess.activation.endedRun) << "the foreground is given back after a key";
}

} // namespace
