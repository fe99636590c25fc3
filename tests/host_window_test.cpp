/*
 * Sends messages straight to hostWindowProc and checks what each one does to the global
 * hostProcess. The fixture installs a recorder as the default procedure, so a handled message
 * (result 0, nothing recorded) can be told from one passed on (result 0x5A5A, one record). Tables
 * drive the mouse, single-message and activation suites, while the plain tests cover sequences
 * that need a particular state left by an earlier message. State builds up from one send to the
 * next within a test, so the order of the sends is part of each case.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/host_window.h"
#include "tests/test_support.h"
#include "platform/headless/headless.h"
#include "platform/wake_message.h"

namespace {

struct DefaultCalls {
    std::vector<HostMessage> messages;
};

// The context is the fixture's calls member, handed over through headlessRun.context. The result
// differs from the 0 of handled messages, so a lost return value shows up.
intptr_t recordDefault(const HostMessage& message, void* context)
{
    static_cast<DefaultCalls*>(context)->messages.push_back(message);
    return 0x5A5A;
}

class HostWindowProc : public testing::Test {
protected:
    void SetUp() override
    {
        startFreshProcess();
        // The hooks are set after the fresh start, so nothing it does to headlessRun can undo
        // them.
        headlessRun.defaultProc = recordDefault;
        headlessRun.context = &calls;
    }
    // Runs while calls, to which headlessRun.context points, is still alive.
    void TearDown() override { startFreshProcess(); }
    // Calls the procedure directly instead of queueing, so its effects can be checked as soon as
    // this returns.
    intptr_t send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        return hostWindowProc(hostProcess.hostWindow, message, wParam, lParam);
    }
    DefaultCalls calls;
};

struct MoveCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> moves;
    // With 2, running must be set after move 1 (1 < 2) and clear after move 2 (2 < 2 fails), and
    // it must stay clear for later moves.
    size_t endsAt; // the move (from 1) after which running is clear; 0: never
};

class MouseMoves : public HostWindowProc, public testing::WithParamInterface<MoveCase> {};

TEST_P(MouseMoves, MoreThanTwoPixelsFromThePreviousMoveEndTheRun)
{
    const MoveCase& c = GetParam();
    for (size_t i = 0; i < c.moves.size(); ++i) {
        EXPECT_EQ(send(messageMouseMove, 0, pointParam(c.moves[i].first, c.moves[i].second)), 0);
        const bool shouldRun = c.endsAt == 0 || i + 1 < c.endsAt;
        // Stops at the first wrong move, because the state after it would make the later checks
        // meaningless.
        ASSERT_EQ(hostProcess.running != 0, shouldRun) << "after move " << i + 1;
    }
    EXPECT_TRUE(calls.messages.empty()) << "mouse moves are handled, not passed on";
}

// The limit holds for each axis by itself: (100, 100) to (98, 102) is 2 on both and keeps going,
// though the straight distance is about 2.8. The drift case covers 12 pixels in steps of 2 and
// never ends. In the wrap case the difference is 65535; worked out in 16 bits it would shrink to 1
// and the run would wrongly go on.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseMoves,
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
                    MoveCase{"WrapAtTheSixteenBitEdge", {{32767, 0}, {-32768, 0}}, 2}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(HostWindowProc, HighWordOfAllOnesIsMinusOne)
{
    // Where intptr_t has 64 bits this is 4294967295, not -1, so each sign has to come from its own
    // 16-bit half. A y read as 65535 would put the next move far away and end the run.
    send(messageMouseMove, 0, static_cast<intptr_t>(0xFFFFFFFFu)); // (-1, -1)
    send(messageMouseMove, 0, pointParam(1, 1));
    EXPECT_EQ(hostProcess.running, 1);
    EXPECT_EQ(hostProcess.lastMouseX, 1);
    EXPECT_EQ(hostProcess.lastMouseY, 1);
}

// The move that ends the run must still store its position: 5 to 50 is over the limit, and 50 is
// what remains.
TEST_F(HostWindowProc, TheEndingMoveIsRemembered)
{
    send(messageMouseMove, 0, pointParam(5, 6));
    send(messageMouseMove, 0, pointParam(50, 60));
    EXPECT_EQ(hostProcess.running, 0);
    EXPECT_EQ(hostProcess.lastMouseX, 50);
    EXPECT_EQ(hostProcess.lastMouseY, 60);
    EXPECT_TRUE(hostProcess.mouseMoveSeen);
}

struct MessageCase {
    const char* name;
    uint32_t message;
    bool clearsRunning;
    // Also decides the expected result: the recorder's value if set, otherwise 0.
    bool passedOn;
    bool validates = false; // the window is validated, so that paint messages stop
};

class Messages : public HostWindowProc, public testing::WithParamInterface<MessageCase> {};

TEST_P(Messages, ActionAndResult)
{
    const MessageCase& c = GetParam();
    // Two different, non-zero parameters, so that dropped or swapped ones are noticed in the
    // record.
    const intptr_t result = send(c.message, 0x41, 0x00100020);
    // Compares two truth values, so a row also fails if its message clears running when it should
    // not.
    EXPECT_EQ(hostProcess.running == 0, c.clearsRunning);
    if (c.passedOn) {
        ASSERT_EQ(calls.messages.size(), 1u);
        EXPECT_EQ(calls.messages[0].window, hostProcess.hostWindow);
        EXPECT_EQ(calls.messages[0].message, c.message);
        EXPECT_EQ(calls.messages[0].wParam, 0x41u);
        EXPECT_EQ(calls.messages[0].lParam, 0x00100020);
        EXPECT_EQ(result, 0x5A5A) << "the default procedure's result is returned";
    } else {
        EXPECT_TRUE(calls.messages.empty());
        EXPECT_EQ(result, 0);
    }
    // Checked for each row, so a message other than paint that validates the window fails too.
    EXPECT_EQ(headlessRun.validations, c.validates ? 1u : 0u);
    if (c.validates) {
        EXPECT_EQ(headlessRun.lastValidated, hostProcess.hostWindow);
    }
}

// Close is passed on and leaves running set; Destroy is what clears it. The real Windows default
// procedure answers a close by destroying the window, but the recorder here does not, so the two
// are seen apart.
INSTANTIATE_TEST_SUITE_P(Cases, Messages,
                         testing::Values(MessageCase{"KeyDown", messageKeyDown, true, false},
                                         MessageCase{"Destroy", messageDestroy, true, false},
                                         MessageCase{"Paint", messagePaint, false, false, true},
                                         MessageCase{"SysKeyDown", messageSysKeyDown, false, true},
                                         MessageCase{"LeftButtonDown", messageLeftButtonDown, false, true},
                                         MessageCase{"Create", 0x0001, false, true},
                                         MessageCase{"Close", 0x0010, false, true},
                                         MessageCase{"KeyUp", 0x0101, false, true},
                                         MessageCase{"ActivateBeforeTheRun", messageActivate, false, true},
                                         MessageCase{"ActivateAppBeforeTheRun", messageActivateApp, false, true}),
                         [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST_F(HostWindowProc, RepeatedKeysAndLaterMessagesNeverSetRunningAgain)
{
    // Bit 30 of lParam says that the key was already down, and the low word is a repeat count of
    // 1.
    send(messageKeyDown, 0x20, 0x40000001); // a repeat of a held key
    EXPECT_EQ(hostProcess.running, 0);
    send(messageMouseMove, 0, pointParam(1, 1));
    // The same spot again is within the limit, so this takes the path that lets a run go on. It
    // must leave running alone rather than set it.
    send(messageMouseMove, 0, pointParam(1, 1));
    send(messagePaint);
    send(messageKeyDown, 0x20);
    EXPECT_EQ(hostProcess.running, 0);
}

// Activation changes: once the run has set up its display, the host window
// losing the activation ends the run and wakes the frame loop with that
// message's wParam; before that, and unless the window was active, nothing.
struct ActivationStep {
    uint32_t message;
    uintptr_t wParam;
    bool armedBefore; // deactivationEndsRun is set before this step
};

struct ActivationCase {
    const char* name;
    std::vector<ActivationStep> steps;
    size_t endsAt; // the step (from 1) after which running is clear; 0: never
    // Compared only at the ending step, so it has no effect in rows whose endsAt is 0.
    uintptr_t wakeParameter;
};

class Activation : public HostWindowProc, public testing::WithParamInterface<ActivationCase> {};

TEST_P(Activation, ADeactivationAfterTheSetUpEndsTheRunAndWakesTheLoop)
{
    const ActivationCase& c = GetParam();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const ActivationStep& step = c.steps[i];
        // The flag is set here but not cleared, so once one step has armed it, it stays armed for
        // the rest of the case.
        if (step.armedBefore)
            hostProcess.activation.endsRun = true;
        const size_t defaultCallsBefore = calls.messages.size();
        EXPECT_EQ(send(step.message, step.wParam, 0x1234), 0x5A5A) << "step " << i + 1;
        // Has to be fatal: the next check reads the last record, which must exist.
        ASSERT_EQ(calls.messages.size(), defaultCallsBefore + 1) << "step " << i + 1 << " is passed on";
        EXPECT_EQ(calls.messages.back().wParam, step.wParam);
        const bool shouldRun = c.endsAt == 0 || i + 1 < c.endsAt;
        ASSERT_EQ(hostProcess.running != 0, shouldRun) << "after step " << i + 1;
        // Steps count from 1, so an endsAt of 0 matches none of them and no wake message is
        // expected at all.
        const bool endsHere = c.endsAt == i + 1;
        HostMessage woken;
        // Asked after each step, so a second wake is caught as well: in ActivateThenDeactivate,
        // step 3 wakes the loop and the application's own deactivation in step 4 must not.
        ASSERT_EQ(takeWakeMessage(woken), endsHere) << "after step " << i + 1 << ": the loop is woken once";
        if (endsHere) {
            EXPECT_EQ(woken.window, hostProcess.hostWindow);
            EXPECT_EQ(woken.message, messageNull);
            EXPECT_EQ(woken.wParam, c.wakeParameter);
        }
    }
}

constexpr uintptr_t inactive = 0;
// The low word holds the state and the high word the minimised flag. Testing the whole value
// against 0 would take this for an activation.
constexpr uintptr_t inactiveMinimised = 0x10000; // WA_INACTIVE, minimised
constexpr uintptr_t activeByClick = 2;           // WA_CLICKACTIVE

// Ending needs both an armed flag and a window that was active until then. In LeftInactiveBySetUp
// the window goes inactive in step 2, before arming, so the armed step 3 has no activation left to
// lose. In ActiveAgainAfterTheSetUp step 3 makes it active again, and step 4 ends the run.
INSTANTIATE_TEST_SUITE_P(
    Cases, Activation,
    testing::Values(
        ActivationCase{"ActivateThenDeactivate",
                       {{messageActivateApp, 1, false}, {messageActivate, 1, false}, {messageActivate, inactive, true},
                        {messageActivateApp, 0, true}},
                       3, 0},
        ActivationCase{"AppDeactivationAlone", {{messageActivateApp, 1, false}, {messageActivateApp, 0, true}}, 2, 0},
        ActivationCase{"MinimisedCarriesItsParameter",
                       {{messageActivate, activeByClick, false}, {messageActivate, inactiveMinimised, true}},
                       2, inactiveMinimised},
        ActivationCase{"SetUpChangesDoNotCount",
                       {{messageActivate, 1, false}, {messageActivate, inactive, false}, {messageActivate, 1, false},
                        {messageActivateApp, 0, false}, {messageActivateApp, 1, false}},
                       0, 0},
        ActivationCase{"ActiveAgainAfterTheSetUp",
                       {{messageActivate, 1, false}, {messageActivate, inactive, false}, {messageActivate, 1, true},
                        {messageActivate, inactive, true}},
                       4, 0},
        ActivationCase{"NeverActiveNeverEnds",
                       {{messageActivate, inactive, true}, {messageActivateApp, 0, true}}, 0, 0},
        ActivationCase{"LeftInactiveBySetUp",
                       {{messageActivate, 1, false}, {messageActivate, inactive, false}, {messageActivateApp, 0, true}},
                       0, 0}),
    [](const testing::TestParamInfo<ActivationCase>& info) { return std::string(info.param.name); });

TEST_F(HostWindowProc, ADeactivationAfterAKeyPostsNothing)
{
    send(messageActivate, 1);
    // Active and armed, the window now meets the conditions for a wake; only the key press, which
    // clears running first, prevents it.
    hostProcess.activation.endsRun = true;
    send(messageKeyDown, 0x41);
    send(messageActivate, inactive);
    EXPECT_EQ(hostProcess.running, 0);
    HostMessage woken;
    EXPECT_FALSE(takeWakeMessage(woken)) << "the run already ends after this frame";
}

} // namespace
