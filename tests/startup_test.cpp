// Start-up over a fake windowing platform, the headless display and the real
// settings store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/animation_run.h"
#include "core/random_source.h"
#include "app/host_window.h"
#include "app/hack_arguments.h"
#include "app/startup.h"
#include "app/dialog_template.h"
#include "app/settings_dialog.h"
#include "app/settings_store.h"
#include "tests/fakes.h"
#include "tests/test_support.h"
#include "platform/headless/headless.h"

namespace {

struct ModeCase {
    std::string text;
    RunMode mode;
};

class ChooseRunMode : public testing::TestWithParam<ModeCase> {};

// The comparison goes through c_str(), so for a text of one character the second character is the
// terminating NUL.
TEST_P(ChooseRunMode, FromTheSecondCharacter)
{
    EXPECT_EQ(chooseRunMode(GetParam().text.c_str()), GetParam().mode) << '"' << GetParam().text << '"';
}

// The first character is ignored, so "xs" runs the animation just as "/s" does, and text after the
// second one does not alter the mode. Case makes no difference. An empty text opens the dialog,
// but a single character such as "s" has no second letter and selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, ChooseRunMode,
    testing::Values(ModeCase{"/s", RunMode::animation}, ModeCase{"/S", RunMode::animation},
                    ModeCase{"-s", RunMode::animation}, ModeCase{"xs", RunMode::animation},
                    ModeCase{"/sx", RunMode::animation}, ModeCase{"/s 1234", RunMode::animation},
                    ModeCase{"/c", RunMode::settingsDialog}, ModeCase{"/C", RunMode::settingsDialog},
                    ModeCase{"-c", RunMode::settingsDialog}, ModeCase{"/c:1234", RunMode::settingsDialog},
                    ModeCase{"", RunMode::settingsDialog}, ModeCase{"s", RunMode::none}, ModeCase{"S", RunMode::none},
                    ModeCase{"c", RunMode::none}, ModeCase{"/p 123", RunMode::preview},
                    ModeCase{"/P:1", RunMode::preview}, ModeCase{"-p", RunMode::preview}, ModeCase{"/a", RunMode::none},
                    ModeCase{" ", RunMode::none}, ModeCase{"s/", RunMode::none}));

// Only the addresses of these two are used: they give two handles that are distinct and not null.
int taskbarObject, otherWindowObject;
ForegroundWindow taskbar() { return fakeHandle<ForegroundWindow>(&taskbarObject); }
ForegroundWindow otherWindow() { return fakeHandle<ForegroundWindow>(&otherWindowObject); }

class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        startFreshProcess();
        // The fakes are globals that record calls, so they are cleared before each test; otherwise
        // the exact call lists compared below would include earlier ones.
        fakeStartup = FakeStartup{};
        // By default another window has the foreground, which is the case in which the common end
        // has something to give back.
        fakeStartup.foreground = otherWindow();
        fakeStartup.taskbar = taskbar();
        fakeDialogSession = FakeDialogSession{};
        // Bounds a run that no event ends, so that start returns. Tests that expect an event to
        // end the run raise this limit well above the frames they need.
        headlessRun.frameLimit = 3;
        startHeadlessRun();
        hostProcess.hostWindow = nullptr;
        // A stored Zoom shows whether the settings were loaded.
        home.writeValue("Zoom", std::string("50", 3));
    }
    void TearDown() override { startFreshProcess(); }

    // The 5 is the show command; a test below checks that it reaches the host window unchanged.
    int32_t start(const char* text) { return startQuillane(&moduleObject, text, 5); }

    ScopedConfigHome home;
    // Stands for the program's instance through its address; the value is not used.
    int moduleObject = 0;
};

TEST_F(Startup, AnotherInstanceEndsAtOnce)
{
    fakeStartup.otherInstance = true;
    EXPECT_EQ(start("/s"), 0);
    // The instance test comes first, and its answer stops everything else: not even the foreground
    // window is asked for.
    EXPECT_EQ(fakeStartup.calls, std::vector<std::string>{"otherInstanceRunning"});
    EXPECT_EQ(settings.Zoom, 80) << "no settings loaded";
    EXPECT_EQ(headlessRun.framesPresented, 0u);
    EXPECT_EQ(fakeDialogSession.shown, 0);
}

TEST_F(Startup, NoHostWindowEndsWithoutTheCommonEnd)
{
    fakeStartup.windowCreated = false;
    EXPECT_EQ(start("/c"), 0);
    // The list stops at the failed creation: postQuitMessage and setForegroundWindow, which make
    // up the common end, are absent.
    EXPECT_EQ(fakeStartup.calls, (std::vector<std::string>{"otherInstanceRunning", "foregroundWindow", "taskbarWindow",
                                                           "registerHostClass", "createHostWindow"}));
    // Still the default and not the stored 50, so the settings are loaded only after the host
    // window exists.
    EXPECT_EQ(settings.Zoom, 80);
    EXPECT_EQ(fakeDialogSession.shown, 0);
}

TEST_F(Startup, NoModeGoesStraightToTheCommonEnd)
{
    // "/p 123" selects the preview, but 123 names no window here, so it ends like the two texts
    // without a mode.
    for (const char* text : {"/p 123", "/a", "S"}) {
        fakeStartup.calls.clear();
        // Back to 80, so that the 50 found below must have been loaded in this round.
        settings = Settings{};
        EXPECT_EQ(start(text), 0) << text;
        EXPECT_EQ(fakeStartup.calls,
                  (std::vector<std::string>{"otherInstanceRunning", "foregroundWindow", "taskbarWindow", "registerHostClass",
                                            "createHostWindow", "postQuitMessage", "setForegroundWindow"}))
            << text;
        EXPECT_EQ(settings.Zoom, 50) << "settings are loaded in every mode";
    }
    EXPECT_EQ(fakeStartup.registeredInstance, &moduleObject);
    EXPECT_EQ(fakeStartup.createdInstance, &moduleObject);
    EXPECT_EQ(fakeStartup.showCommand, 5);
    // The common end returns the foreground to the window that had it at the start.
    EXPECT_EQ(fakeStartup.foregroundSets.back(), otherWindow());
    EXPECT_EQ(headlessRun.framesPresented, 0u);
    EXPECT_EQ(fakeDialogSession.shown, 0);
}

TEST_F(Startup, TheTaskbarIsNotGivenTheForegroundBack)
{
    fakeStartup.foreground = taskbar();
    EXPECT_EQ(start("/p 1"), 0);
    ASSERT_EQ(fakeStartup.foregroundSets.size(), 1u);
    // The call is still made, but with null: a taskbar that held the foreground is not remembered
    // as the window to return to.
    EXPECT_EQ(fakeStartup.foregroundSets[0], nullptr);
    EXPECT_EQ(hostProcess.savedForeground, nullptr);

    fakeStartup = FakeStartup{};
    // With no foreground window at the start the outcome is the same, one call with null.
    fakeStartup.foreground = nullptr;
    EXPECT_EQ(start("/p 1"), 0);
    ASSERT_EQ(fakeStartup.foregroundSets.size(), 1u);
    EXPECT_EQ(fakeStartup.foregroundSets[0], nullptr);
}

TEST_F(Startup, TheDialogShowsTheLoadedSettingsOverTheHostWindow)
{
    // The scripted press closes the dialog, so that start can return.
    fakeDialogSession.script.push_back(DialogEvent{DialogEventKind::pressed, control::cancel});
    EXPECT_EQ(start(""), 0);
    EXPECT_EQ(fakeDialogSession.shown, 1);
    EXPECT_EQ(fakeDialogSession.host, fakeHostWindow());
    EXPECT_EQ(fakeDialogSession.owner, nullptr);
    EXPECT_EQ(fakeDialogSession.layout, &settingsDialogTemplate) << "the dialog is built from the one template";
    // The label shows the stored 50 and not the default 80, so the load happens before the dialog
    // is filled.
    EXPECT_EQ(fakeDialogSession.dialog.texts[control::zoomLabel], "50");
    // Cancel gives the dialog the result 2, yet start returns 0: the dialog's result is not the
    // program's exit code.
    EXPECT_EQ(fakeDialogSession.dialog.result, 2);
    EXPECT_EQ(fakeStartup.quitPosts, 1);
    EXPECT_EQ(fakeStartup.foregroundSets, std::vector<ForegroundWindow>{otherWindow()});
    EXPECT_EQ(headlessRun.framesPresented, 0u);
}

TEST_F(Startup, TheDialogsOkSavesThroughTheStore)
{
    fakeDialogSession.script.push_back(DialogEvent{DialogEventKind::pressed, control::ok});
    EXPECT_EQ(start("/c"), 0);
    EXPECT_EQ(fakeDialogSession.dialog.result, 1);
    // Only Zoom was in the store before, so this file shows that OK writes the settings that were
    // left at their defaults too.
    EXPECT_EQ(readFileBytes(home.valuePath("Quality")), std::string("40", 3));
    // A save made from the defaults would have put 80 here.
    EXPECT_EQ(readFileBytes(home.valuePath("Zoom")), std::string("50", 3));
}

struct HeadlessScript {
    std::vector<HostEvent> events;
    // Index of the next event to deliver; playScript moves it on, so a script plays once.
    size_t next = 0;
    int32_t pictureWidth = 0; // of the pictures presented
};

void notePictureWidth(const FrameImage& image, int32_t, int32_t, void* context)
{
    // Each picture overwrites the last width, so the test sees the width of the final one.
    static_cast<HeadlessScript*>(context)->pictureWidth = image.width;
}

bool playScript(HeadlessEvent& event, void* context)
{
    // Gives one event per call. Once the script is used up it returns false, and the run goes on
    // without input until something else ends it.
    auto& script = *static_cast<HeadlessScript*>(context);
    if (script.next >= script.events.size())
        return false;
    event.event = script.events[script.next++];
    return true;
}

TEST_F(Startup, ARunExitsWithTheCodeOfTheEventThatEndedIt)
{
    struct Case {
        const char* name;
        std::vector<HostEvent> events;
        // Frames presented by the time the run has ended, including the one in which the ending
        // event arrived.
        uint64_t frames;
        int32_t exitCode;
    };
    // One event is taken per frame. Exposure does not end a run, so the key 0x41 arrives in the
    // second frame and gives the code, and 0x42 is never reached. The first pointer event only
    // sets the position to compare with; moving from 5 to 9 ends the run. For Alt+F4 two plain
    // events pass first, and the parameter 0x73 is 115.
    const Case cases[] = {
        {"key", {{HostEventKind::exposed}, {HostEventKind::keyPressed, 0x41}, {HostEventKind::keyPressed, 0x42}}, 2, 0x41},
        {"pointer move", {{HostEventKind::pointerMoved, 0, 5, 5}, {HostEventKind::pointerMoved, 0, 9, 5}}, 2, 0},
        // On Windows the move's parameter: the buttons and keys held.
        {"pointer move with Shift held", {{HostEventKind::pointerMoved, 4, 5, 5}, {HostEventKind::pointerMoved, 4, 9, 5}}, 2, 4},
        {"Alt+F4", {{}, {}, {HostEventKind::closeRequested, 0x73}}, 3, 115},
        {"window gone", {{HostEventKind::windowGone}}, 1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts as a new process would, but home stays the same, so the stored Zoom of
        // 50 is loaded every time.
        startFreshProcess();
        fakeStartup = FakeStartup{};
        HeadlessScript script{c.events};
        // Far above the expected counts: a run that missed its ending event would show up with
        // 1000 frames.
        headlessRun.frameLimit = 1000;
        headlessRun.nextEvent = playScript;
        headlessRun.present = notePictureWidth;
        // The script is local to this round of the loop, and the run that uses the pointer is over
        // before the round ends.
        headlessRun.context = &script;
        startHeadlessRun();
        EXPECT_EQ(start("/s"), static_cast<int32_t>(c.exitCode)) << c.name;
        EXPECT_EQ(headlessRun.framesPresented, c.frames) << c.name;
        EXPECT_EQ(settings.Zoom, 50) << c.name;
        // Half of 640 is 320; the default Zoom of 80 would have given 512.
        EXPECT_EQ(script.pictureWidth, 320) << c.name << ": the run used the loaded Zoom";
        EXPECT_EQ(fakeStartup.quitPosts, 1) << c.name;
        EXPECT_EQ(fakeStartup.calls.back(), "setForegroundWindow") << c.name;
    }
}

struct PictureNotes {
    int32_t width = 0;
    int64_t whitePixels = 0; // in the last picture presented
};

void notePicture(const FrameImage& image, int32_t, int32_t, void* context)
{
    auto& notes = *static_cast<PictureNotes*>(context);
    notes.width = image.width;
    // Cleared for each picture, so the count describes the last one and does not add up over the
    // run.
    notes.whitePixels = 0;
    const auto* pixels = static_cast<const uint32_t*>(image.pixels);
    // Reads the pixels as 32-bit values in unbroken rows and counts those that are full white with
    // a zero top byte.
    for (size_t i = 0; i < static_cast<size_t>(image.width) * static_cast<size_t>(image.height); ++i)
        notes.whitePixels += pixels[i] == 0x00FFFFFFu;
}

bool endAfterFrames(HeadlessEvent& event, void*)
{
    // The event is filled in on every call but counts only when the function returns true, once
    // four frames have been presented. The key code 0x41 then becomes the exit code.
    event.event = HostEvent{HostEventKind::keyPressed, 0x41};
    return headlessRun.framesPresented >= 4;
}

TEST_F(Startup, AHacksCommandLineHoldsForItsRunOnly)
{
    struct Case {
        std::vector<const char*> arguments;
        int32_t pictureWidth;
        bool frameRateShown;
    };
    // The widths follow from the Zoom in use: 50 % of 640 is 320 and 30 % is 192. The last two
    // cases differ only in -fps.
    const Case cases[] = {
        {{"quillane", "-root"}, 320, false},                // the stored Zoom of 50
        {{"quillane", "-root", "-zoom", "30"}, 192, false}, // over the stored one
        {{"quillane", "-root", "-fps", "-zoom", "30"}, 192, true},
    };
    for (const Case& c : cases) {
        // The cases have 2, 4 and 5 arguments, so the count is enough to tell which of them
        // failed.
        SCOPED_TRACE(c.arguments.size());
        startFreshProcess();
        fakeStartup = FakeStartup{};
        HackArguments hack;
        std::string error;
        ASSERT_TRUE(parseHackArguments(static_cast<int>(c.arguments.size()), c.arguments.data(), hack, error));
        PictureNotes notes;
        headlessRun.frameLimit = 1000;
        headlessRun.nextEvent = endAfterFrames;
        headlessRun.present = notePicture;
        headlessRun.context = &notes;
        startHeadlessRun();
        // Called directly, since the start helper has no way to pass the parsed arguments.
        EXPECT_EQ(startQuillaneRun(&moduleObject, "/s", 5, &hack), 0x41);
        EXPECT_EQ(notes.width, c.pictureWidth);
        // The frame rate is recognised by its pure white pixels; a picture without it must contain
        // none at all.
        EXPECT_EQ(notes.whitePixels > 0, c.frameRateShown) << notes.whitePixels << " white pixels";
        // The -zoom value must affect the run alone; if it reached the store, the next start would
        // load 30.
        EXPECT_EQ(readFileBytes(home.valuePath("Zoom")), std::string("50", 3)) << "the store keeps its Zoom";
    }
}

// The platform reports focus changes as it learns of them, while the frame
// loop pumps: the window has the focus before the first frame and loses it
// before the fourth, minimised (as Windows reports it: the activation's
// parameter 0x10000), and then the program's own loss of the activation.
void activateThenLose(uint64_t framesPresented, void*)
{
    // The count is of frames already presented, so 0 means before the first and 3 before the
    // fourth.
    if (framesPresented == 0)
        hostWindowEvent({HostEventKind::focusGained});
    if (framesPresented == 3) {
        // The first loss decides the exit code. The second one carries the parameter 0, and the
        // test would see 0 instead of 0x10000 if it replaced the first.
        hostWindowEvent({HostEventKind::focusLost, 0x10000});
        hostWindowEvent({HostEventKind::focusLost});
    }
}

TEST_F(Startup, ARunThatLosesTheFocusEndsWithThatLossesCode)
{
    // Set high so that the loss of focus, and not the limit, ends the run.
    headlessRun.frameLimit = 1000;
    headlessRun.duringPump = activateThenLose;
    startHeadlessRun();
    EXPECT_EQ(start("/s"), 0x10000);
    // The loss arrives after three frames, and the fourth is still completed before the run stops.
    EXPECT_EQ(headlessRun.framesPresented, 4u) << "the frame whose pump saw the loss is finished";
    EXPECT_EQ(fakeStartup.quitPosts, 1);
    EXPECT_TRUE(fakeStartup.foregroundSets.empty()) << "the foreground was taken from the window the user chose";
}

// An exclusive mode switch can give the window the focus and take it away
// again while the display opens, before the first frame.
void activateThenLoseDuringTheModeSwitch(void*)
{
    hostWindowEvent({HostEventKind::focusGained});
    hostWindowEvent({HostEventKind::focusLost});
}

TEST_F(Startup, ADeactivationWhileTheDisplayOpensDoesNotEndTheRun)
{
    headlessRun.frameLimit = 120;
    headlessRun.duringOpenDisplay = activateThenLoseDuringTheModeSwitch;
    startHeadlessRun();
    // The run ends at its frame limit, which gives 0, as would a loss of focus; the frame count
    // below tells the two apart.
    EXPECT_EQ(start("/s"), 0);
    EXPECT_EQ(headlessRun.framesPresented, 120u) << "every frame of the run is shown";
    EXPECT_FALSE(hostProcess.activation.endedRun);
    // A run that was not ended by a loss gives the foreground back as usual, unlike the one in the
    // test above.
    EXPECT_EQ(fakeStartup.foregroundSets, std::vector<ForegroundWindow>{otherWindow()});
}

TEST_F(Startup, ADeactivationInTheDialogModeChangesNothing)
{
    fakeDialogSession.script.push_back(DialogEvent{DialogEventKind::pressed, control::cancel});
    EXPECT_EQ(start("/c"), 0);
    // The events are sent after the dialog has closed, straight to the window's handler: outside
    // an animation, gaining and losing the focus must not stop the program or mark a run as ended.
    hostWindowEvent({HostEventKind::focusGained});
    hostWindowEvent({HostEventKind::focusLost});
    EXPECT_EQ(hostProcess.running, 1);
    EXPECT_FALSE(hostProcess.activation.endedRun);
}

TEST_F(Startup, ADisplayThatCannotOpenEndsWithoutTheCommonEnd)
{
    // The load does not clamp Res, so 4 reaches the display code unchanged, and no display opens
    // for it.
    home.writeValue("Res", std::string("4", 2));
    EXPECT_EQ(start("/s"), 0);
    EXPECT_EQ(settings.Res, 4);
    // The number in brackets is the HRESULT E_INVALIDARG in hexadecimal.
    EXPECT_STREQ(headlessRun.failure, "Direct Draw Init Failed (80070057)\n");
    EXPECT_EQ(headlessRun.framesPresented, 0u);
    // Both parts of the common end are left out, although the host window had been created and the
    // settings loaded.
    EXPECT_EQ(fakeStartup.quitPosts, 0);
    EXPECT_TRUE(fakeStartup.foregroundSets.empty());
}

} // namespace

namespace {

// Its address serves as the handle of the one window that the headless platform knows as a
// possible parent.
int previewParentObject;
GivenWindow previewParent() { return fakeHandle<GivenWindow>(&previewParentObject); }

class PreviewStartup : public Startup {
protected:
    void SetUp() override
    {
        Startup::SetUp();
        headlessRun.parentWindow = previewParent();
        // With the stored Zoom of 50 the picture takes half of each side, 76 by 56, which leaves
        // margins of 38 and 28.
        headlessRun.parentWidth = 152;
        headlessRun.parentHeight = 112;
        // The parent disappears after this many preview frames, and that is what ends a preview
        // here.
        headlessRun.previewFrames = 5;
    }
    static std::string handleText(const char* prefix, const void* window)
    {
        // The handle is written as a decimal number, the form in which it stands after /p or /c on
        // the command line.
        return prefix + std::to_string(reinterpret_cast<uintptr_t>(window));
    }
};

TEST_F(PreviewStartup, APreviewDrawsIntoItsParentWithoutAHostWindowOrTheInstanceTest)
{
    for (const char* prefix : {"/p ", "/p:", "/P "}) {
        startHeadlessRun();
        // The parent goes away at the end of each preview, so it is named again for the next
        // round.
        headlessRun.parentWindow = previewParent();
        fakeStartup = FakeStartup{};
        fakeStartup.otherInstance = true; // a run beside it does not stop the preview
        settings = Settings{};
        // Only the time that passes during this preview matters, so the clock's value before it is
        // subtracted below.
        const int64_t steadyBefore = headlessRun.steadyNanoseconds;
        const std::string text = handleText(prefix, &previewParentObject);
        EXPECT_EQ(start(text.c_str()), 0) << text;
        // A preview takes its own way through start-up: the instance test is skipped, so the
        // fake's other instance is never noticed.
        EXPECT_TRUE(fakeStartup.calls.empty()) << text << ": no instance test, host window or common end";
        EXPECT_EQ(settings.Zoom, 50) << text << ": the stored settings";
        ASSERT_EQ(headlessRun.windowsMade, 1) << text;
        const HeadlessPictureWindow& preview = headlessRun.windows[0];
        EXPECT_TRUE(preview.preview);
        EXPECT_EQ(preview.pictures, 5u) << text << ": frames until the parent went";
        EXPECT_FALSE(preview.live) << text;
        EXPECT_EQ(preview.lastWidth, 76) << text << ": Zoom 50 % of 152";
        EXPECT_EQ(preview.lastHeight, 56) << text;
        // The picture is centred: (152 - 76) / 2 is 38, and below (112 - 56) / 2 is 28.
        EXPECT_EQ(preview.lastX, 38) << text;
        EXPECT_EQ(preview.lastY, 28) << text;
        EXPECT_EQ(preview.lastBitsPerPixel, 32) << text;
        EXPECT_EQ(headlessRun.framesPresented, 0u) << text << ": nothing on the full-screen display";
        // At most 30 frames a second: each of the five waited for its slot.
        EXPECT_EQ(headlessRun.sleeps, 5u) << text;
        // One slot is 1000000000 / 30 = 33333333 ns in whole numbers, so five of them take at
        // least 166666665 ns.
        EXPECT_GE(headlessRun.steadyNanoseconds - steadyBefore, 5 * (1000000000 / 30)) << text;
        EXPECT_EQ(headlessRun.displaysOpen, 0) << text;
    }
}

TEST_F(PreviewStartup, APreviewWithoutItsWindowRunsNothing)
{
    // Its address is a well-formed handle, but the platform has no window of that value. It is
    // never read, so it needs no initial value.
    int otherObject;
    // No handle, a zero handle, no digits, a number too large for 64 bits, and a proper number
    // that names no existing window: each must be refused.
    const std::string texts[] = {"/p", "/p 0", "/p x", "/p 99999999999999999999", handleText("/p ", &otherObject)};
    for (const std::string& text : texts) {
        startHeadlessRun();
        headlessRun.parentWindow = previewParent();
        fakeStartup = FakeStartup{};
        EXPECT_EQ(start(text.c_str()), 0) << text;
        EXPECT_EQ(headlessRun.windowsMade, 0) << text;
        // Without a usable window the text goes through the ordinary start-up, host window and
        // common end included, and runs nothing.
        EXPECT_EQ(fakeStartup.calls,
                  (std::vector<std::string>{"otherInstanceRunning", "foregroundWindow", "taskbarWindow",
                                            "registerHostClass", "createHostWindow", "postQuitMessage",
                                            "setForegroundWindow"}))
            << text << ": as any text without a mode";
    }
}

TEST_F(PreviewStartup, TheSettingsButtonsWindowOwnsTheDialog)
{
    fakeDialogSession.script.push_back(DialogEvent{DialogEventKind::pressed, control::cancel});
    // The handle follows the colon and becomes the owner of the dialog; the host window is still
    // passed alongside it.
    const std::string owned = handleText("/c:", &previewParentObject);
    EXPECT_EQ(start(owned.c_str()), 0);
    EXPECT_EQ(fakeDialogSession.shown, 1);
    EXPECT_EQ(fakeDialogSession.owner, previewParent());
    EXPECT_EQ(fakeDialogSession.host, fakeHostWindow());
    EXPECT_EQ(fakeStartup.quitPosts, 1);

    // Without a window, or naming one that does not exist: the host window.
    int otherObject;
    // In "/c:12ab" the number is followed by letters; no owner results from it, and the dialog
    // opens as it does for a plain "/c".
    for (const std::string& text : {std::string("/c"), std::string(""), std::string("/c:0"),
                                    handleText("/c:", &otherObject), std::string("/c:12ab")}) {
        fakeDialogSession.shown = 0;
        fakeDialogSession.host = nullptr;
        // Set to the wrong window on purpose, as host is set to null, so that the checks pass only
        // if this start has written both.
        fakeDialogSession.owner = previewParent();
        EXPECT_EQ(start(text.c_str()), 0) << text;
        EXPECT_EQ(fakeDialogSession.shown, 1) << text;
        EXPECT_EQ(fakeDialogSession.host, fakeHostWindow()) << text;
        EXPECT_EQ(fakeDialogSession.owner, nullptr) << text;
    }
}

TEST_F(PreviewStartup, ThePreviewsFirstPictureIsTheRunsFirstFigureAtThePreviewsSize)
{
    // The parent goes after one frame, so exactly one picture is hashed.
    headlessRun.previewFrames = 1;
    std::vector<uint64_t> shown; // the hash of each picture shown in the preview
    headlessRun.context = &shown;
    headlessRun.pictureShown = [](int32_t window, const FrameImage& image, int32_t, int32_t, void* context) {
        // Window 0 is the first one made, the preview. The lambda captures nothing and reaches the
        // vector through the context pointer.
        if (window == 0)
            static_cast<std::vector<uint64_t>*>(context)->push_back(fnv1a(image.pixels, frameImageBytes(image)));
    };
    const std::string text = handleText("/p ", &previewParentObject);
    EXPECT_EQ(start(text.c_str()), 0);
    ASSERT_EQ(headlessRun.windowsMade, 1);
    ASSERT_EQ(shown.size(), 1u);
    // Repeats the run's own choice: the same seed, the headless clock's base, and the first number
    // drawn. A run that drew another number before choosing its figure would most likely arrive at
    // a different preset.
    RandomSource random;
    seed(random, headlessRun.clockBase);
    const int index = next(random) % presetCount;
    // settings still holds what the start loaded, and 76 by 56 is half of the 152 by 112 parent,
    // so the expected hash is rendered under the preview's own conditions.
    EXPECT_EQ(shown.back(), renderedFigureHash(FigurePresets[index], settings, ColourSigns{}, 76, 56, 32));
}

} // namespace
