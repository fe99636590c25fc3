// The shared settings dialog over fake controls, saving through the real
// per-user store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/dialog_template.h"
#include "core/settings.h"
#include "app/save_failure_message.h"
#include "app/settings_dialog.h"
#include "app/settings_store.h"
#include "tests/fakes.h"
#include "tests/test_support.h"

namespace {

// A value's stored bytes: its decimal text and the NUL.
std::string settingBytes(int32_t n)
{
    // settingText returns the length without the NUL, and the 1 adds it. For 7 the result is two
    // bytes, the digit and the NUL, and for -1 it is three.
    char text[settingTextSize];
    return std::string(text, static_cast<size_t>(settingText(n, text)) + 1);
}

// Sends events straight to settingsDialogEvent with the fake dialog's handle, as a platform would,
// then looks at what happened to the fake controls, to the record being edited and to the store's
// directory.
class SettingsDialog : public testing::Test {
protected:
    void SetUp() override
    {
        startFreshProcess();
        // The record outlives a single test, so it is set back to the defaults here. Without that,
        // the steps of one test would be the starting values of the next.
        settingsBeingEdited() = Settings{};
        fakeActiveDialog = &dialog;
    }
    // The dialog is a member and is destroyed after this, so the pointer must not be left behind.
    void TearDown() override { fakeActiveDialog = nullptr; }

    // The id is left at 0 for an event that concerns no control, such as opened.
    void report(DialogEventKind kind, int32_t id = 0) { settingsDialogEvent(dialog.handle(), {kind, id}); }
    void open() { report(DialogEventKind::opened); }
    void right(int32_t bar) { report(DialogEventKind::steppedRight, bar); }
    void left(int32_t bar) { report(DialogEventKind::steppedLeft, bar); }
    void press(int32_t id) { report(DialogEventKind::pressed, id); }
    std::vector<std::string> storedNames() const { return directoryEntries(home.keyDirectory()); }

    ScopedConfigHome home;
    FakeDialog dialog;
};

TEST_F(SettingsDialog, OpensWithTheSettingsShown)
{
    open();
    EXPECT_EQ(dialog.texts[control::qualityLabel], "40");
    EXPECT_EQ(dialog.texts[control::zoomLabel], "80");
    EXPECT_EQ(dialog.texts[control::lifeTimeLabel], "300");
    EXPECT_EQ(dialog.texts[control::deformationLabel], "5");
    EXPECT_EQ(dialog.texts[control::brightnessLabel], "250");
    const FakeControl& combo = dialog.control(control::resolutionCombo);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"320x240x32", "640x480x32", "800x600x32", "640x480x16"}));
    // The selection is an index into the list above, and the default Res of 1 is 640x480x32.
    EXPECT_EQ(combo.selection, 1);
    EXPECT_EQ(dialog.control(control::lightingCheck).checked, 1);
    EXPECT_EQ(dialog.control(control::colourCheck).checked, 0);
    EXPECT_FALSE(dialog.ended);
}

// Checks the ranges themselves, then the full log of calls, which fixes their order: the list and
// its selection, the two checks, and then for each bar the label's text before the bar's range.
TEST_F(SettingsDialog, EveryBarGetsItsRangeAfterItsLabel)
{
    open();
    struct Range {
        int32_t bar, minimum, maximum;
    };
    for (const Range& r : {Range{control::qualityBar, 10, 100}, Range{control::zoomBar, 10, 100},
                           Range{control::lifeTimeBar, 100, 800}, Range{control::brightnessBar, 10, 250},
                           Range{control::deformationBar, 1, 10}}) {
        const FakeControl& bar = dialog.control(r.bar);
        EXPECT_TRUE(bar.rangeSet) << r.bar;
        EXPECT_EQ(bar.minimum, r.minimum) << r.bar;
        EXPECT_EQ(bar.maximum, r.maximum) << r.bar;
    }
    // The log names controls by number. 1031 is the resolution list, 1033 the lighting check and
    // 1034 the colour check. Each "text" entry is a label, and the "range" entry after it is that
    // label's bar.
    const std::vector<std::string> expected = {
        "add 1031 320x240x32", "add 1031 640x480x32", "add 1031 800x600x32", "add 1031 640x480x16",
        "select 1031 1",       "check 1033 1",        "check 1034 0",        "text 1018 40",
        "range 1008 10 100",   "text 1022 80",        "range 1021 10 100",   "text 1023 300",
        "range 1024 100 800",  "text 1035 250",       "range 1028 10 250",   "text 1032 5",
        "range 1027 1 10"};
    EXPECT_EQ(dialog.calls, expected);
}

// The pointer to member names the one field that the bar may change, which lets a single test body
// serve all five bars.
struct BarCase {
    int32_t bar;
    int32_t label;
    int16_t Settings::*field;
    int16_t afterRight;
    int16_t afterLeft; // from the default again
};

class BarBinding : public SettingsDialog, public testing::WithParamInterface<BarCase> {};

TEST_P(BarBinding, ArrowsStepTheirOwnSetting)
{
    const BarCase& c = GetParam();
    open();
    // A copy, because the steps change the record in place.
    const Settings before = settingsBeingEdited();
    right(c.bar);
    EXPECT_EQ(settingsBeingEdited().*(c.field), c.afterRight);
    EXPECT_EQ(dialog.texts[c.label], std::to_string(c.afterRight));
    // The first step left undoes the step right and the second goes one below the default: Zoom
    // runs 80, 90, 80, 70.
    left(c.bar);
    left(c.bar);
    EXPECT_EQ(settingsBeingEdited().*(c.field), c.afterLeft);
    EXPECT_EQ(dialog.texts[c.label], std::to_string(c.afterLeft));
    // No other setting moved.
    Settings others = settingsBeingEdited();
    // With the stepped field put back, the whole record must equal the one from before, so a bar
    // that also moved some other setting is caught.
    others.*(c.field) = before.*(c.field);
    EXPECT_EQ(std::memcmp(&others, &before, sizeof others), 0);
    EXPECT_TRUE(storedNames().empty()) << "the store changes only on OK";
}

// The steps are 5 for Quality, 10 for Zoom and Brightness, 20 for LifeTimeOneFig and 1 for
// IntensityDeformation. Brightness starts at its maximum of 250, so its step right changes nothing
// and the two steps left end at 230, not 240.
INSTANTIATE_TEST_SUITE_P(Bars, BarBinding,
                         testing::Values(BarCase{control::qualityBar, control::qualityLabel, &Settings::Quality, 45, 35},
                                         BarCase{control::zoomBar, control::zoomLabel, &Settings::Zoom, 90, 70},
                                         BarCase{control::lifeTimeBar, control::lifeTimeLabel, &Settings::LifeTimeOneFig, 320, 280},
                                         BarCase{control::brightnessBar, control::brightnessLabel, &Settings::Brightness, 250, 230},
                                         BarCase{control::deformationBar, control::deformationLabel, &Settings::IntensityDeformation, 6, 4}));

TEST_F(SettingsDialog, AStepOfAnythingButABarChangesNothing)
{
    open();
    const Settings before = settingsBeingEdited();
    // The number of calls is compared too, so a control rewritten with the same value would also
    // be noticed.
    const size_t calls = dialog.calls.size();
    for (int32_t id : {0, control::unused, control::resolutionCombo, control::qualityLabel, control::ok}) {
        right(id);
        left(id);
    }
    EXPECT_EQ(std::memcmp(&settingsBeingEdited(), &before, sizeof before), 0);
    EXPECT_EQ(dialog.calls.size(), calls);
}

TEST_F(SettingsDialog, ArrowAtALimitRewritesTheSameText)
{
    settingsBeingEdited().Quality = 100;
    open();
    // Counted after opening, which writes the label itself. At the limit the text stays the same,
    // so only the count can tell that the label was written again.
    const int writes = dialog.textWrites[control::qualityLabel];
    right(control::qualityBar);
    EXPECT_EQ(settingsBeingEdited().Quality, 100);
    EXPECT_EQ(dialog.texts[control::qualityLabel], "100");
    EXPECT_EQ(dialog.textWrites[control::qualityLabel], writes + 1);
}

TEST_F(SettingsDialog, TwelveClicksReachTheTopAndSixTheBottom)
{
    open();
    // From 40 in steps of 5, 12 steps make 100 and 6 steps down make 10. The extra step after each
    // run must stay at the limit.
    for (int i = 0; i < 12; ++i)
        right(control::qualityBar);
    EXPECT_EQ(settingsBeingEdited().Quality, 100);
    right(control::qualityBar);
    EXPECT_EQ(settingsBeingEdited().Quality, 100);
    EXPECT_EQ(dialog.texts[control::qualityLabel], "100");

    // Only the record is changed and the dialog is not opened again, so the steps have to start
    // from the record and not from the label, which still says 100.
    settingsBeingEdited().Quality = 40;
    for (int i = 0; i < 6; ++i)
        left(control::qualityBar);
    EXPECT_EQ(settingsBeingEdited().Quality, 10);
    left(control::qualityBar);
    EXPECT_EQ(settingsBeingEdited().Quality, 10);
}

// A value beyond the range is neither corrected on opening nor pulled to the limit by a step. At
// 150 a step up does nothing, and a step down takes the usual 10 to 140, still above the maximum
// of 100.
TEST_F(SettingsDialog, AValueOutsideItsRangeIsShownAndStepsBackIn)
{
    settingsBeingEdited().Zoom = 150;
    open();
    EXPECT_EQ(dialog.texts[control::zoomLabel], "150");
    right(control::zoomBar);
    EXPECT_EQ(settingsBeingEdited().Zoom, 150);
    left(control::zoomBar);
    EXPECT_EQ(settingsBeingEdited().Zoom, 140);
    EXPECT_EQ(dialog.texts[control::zoomLabel], "140");
}

TEST_F(SettingsDialog, AResolutionOutsideTheTableSelectsNothingAndOkKeepsIt)
{
    // The list has entries 0 to 3, so 4 is the first index past it. -1 and 32767 stand for a
    // negative value and the largest that the field can hold.
    for (int16_t res : {4, 7, -1, 32767}) {
        // Assigned to the same object, so fakeActiveDialog stays valid while the list, the
        // selection and the ended flag start afresh.
        dialog = FakeDialog{};
        settingsBeingEdited().Res = res;
        open();
        EXPECT_EQ(dialog.control(control::resolutionCombo).selection, -1) << res;
        press(control::ok);
        // With nothing selected, OK has to store the number the record already held, and not the
        // -1 of the selection.
        EXPECT_EQ(readFileBytes(home.valuePath("Res")), settingBytes(res)) << "a mode nobody chose was written";
    }
    // A mode chosen from the list is saved as chosen.
    dialog = FakeDialog{};
    settingsBeingEdited().Res = 4;
    open();
    // Setting the selection sends no event, so OK has to read the list itself.
    dialog.control(control::resolutionCombo).selection = 2;
    press(control::ok);
    // The length of 2 takes in the NUL that ends the literal, as the store keeps it with the text.
    EXPECT_EQ(readFileBytes(home.valuePath("Res")), std::string("2", 2));
}

TEST_F(SettingsDialog, OkWritesAllEightWithTheControlStates)
{
    open();
    left(control::zoomBar);           // Zoom 70
    dialog.control(control::resolutionCombo).selection = 3;
    dialog.control(control::lightingCheck).checked = 0;
    dialog.control(control::colourCheck).checked = 1;
    press(control::ok);
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(dialog.result, 1);
    EXPECT_TRUE(dialog.saveFailures.empty());
    // Sorted by byte value, capitals before small letters, because the names are compared in this
    // order with the directory's listing. Each length counts the NUL, so "250" has 4 bytes.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Brightness", std::string("250", 4)}, {"IntensityDeformation", std::string("5", 2)},
        {"LifeTimeOneFig", std::string("300", 4)}, {"Quality", std::string("40", 3)},
        {"Res", std::string("3", 2)},          {"Zoom", std::string("70", 3)},
        {"on3D", std::string("0", 2)},         {"onColor", std::string("1", 2)}};
    std::vector<std::string> names;
    for (const auto& [name, data] : expected) {
        names.push_back(name);
        EXPECT_EQ(readFileBytes(home.valuePath(name)), data) << name;
    }
    // The exact list also shows that the save left no other file in the directory.
    EXPECT_EQ(storedNames(), names);
    // What was saved is what the dialog hands back.
    EXPECT_EQ(settingsBeingEdited().Zoom, 70);
    EXPECT_EQ(settingsBeingEdited().Res, 3);
    EXPECT_EQ(settingsBeingEdited().on3D, 0);
    EXPECT_EQ(settingsBeingEdited().onColor, 1);
}

TEST_F(SettingsDialog, OkUntouchedWritesTheDefaults)
{
    open();
    press(control::ok);
    // All eight values are written even though none was changed.
    EXPECT_EQ(storedNames().size(), 8u);
    EXPECT_EQ(readFileBytes(home.valuePath("Res")), std::string("1", 2));
    EXPECT_EQ(readFileBytes(home.valuePath("on3D")), std::string("1", 2));
    EXPECT_EQ(readFileBytes(home.valuePath("onColor")), std::string("0", 2));
}

// A store that cannot be made: a file stands where its directory would be.
class SettingsDialogOverABrokenStore : public SettingsDialog {
protected:
    void SetUp() override
    {
        SettingsDialog::SetUp();
        // Only the parent directory is made. The blocker then takes the name of the store's own
        // directory, so making or entering that directory fails with "Not a directory".
        ASSERT_EQ(mkdir((home.root() + "/Software").c_str(), 0700), 0);
        writeBlocker();
    }
    void writeBlocker() const
    {
        // Opened for writing and closed at once, which leaves an empty file. The tests read it
        // back as empty to show that nothing was written into it.
        std::FILE* file = std::fopen(home.keyDirectory().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    // The home belongs to the base class and exists before this member is initialised, so its path
    // can be used here.
    const std::string expectedMessage =
        "Не удалось сохранить настройки.\n" + home.keyDirectory() + ": Not a directory";
};

TEST_F(SettingsDialogOverABrokenStore, OkThatCannotSaveSaysWhyAndKeepsTheDialogOpen)
{
    open();
    left(control::zoomBar);
    dialog.control(control::colourCheck).checked = 1;
    press(control::ok);
    EXPECT_FALSE(dialog.ended) << "the dialog ended although nothing was saved";
    ASSERT_EQ(dialog.saveFailures.size(), 1u);
    EXPECT_EQ(dialog.saveFailures[0], expectedMessage);
    ASSERT_EQ(dialog.saveFailureCaptions.size(), 1u);
    EXPECT_STREQ(dialog.saveFailureCaptions[0].c_str(), saveFailureCaption);
    // The message is the last call to the dialog, so nothing in it was reset or closed after the
    // failure.
    EXPECT_EQ(dialog.calls.back(), "save failure " + expectedMessage);
    EXPECT_EQ(readFileBytes(home.keyDirectory()), "");
    EXPECT_EQ(settingsBeingEdited().Zoom, 70) << "the stepped value stays for another try";
    EXPECT_EQ(dialog.control(control::colourCheck).checked, 1);

    // Trying again while the store is still broken says so again.
    press(control::ok);
    EXPECT_FALSE(dialog.ended);
    EXPECT_EQ(dialog.saveFailures.size(), 2u);

    // Once the store can be made, OK saves what the dialog shows and ends it.
    ASSERT_EQ(unlink(home.keyDirectory().c_str()), 0);
    // The value stepped and the box checked before the first attempt are still there, so this
    // press saves them without their being set again.
    press(control::ok);
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(dialog.result, 1);
    // Still the two messages of the failed attempts, as a save that works reports nothing.
    EXPECT_EQ(dialog.saveFailures.size(), 2u);
    EXPECT_EQ(readFileBytes(home.valuePath("Zoom")), std::string("70", 3));
    EXPECT_EQ(readFileBytes(home.valuePath("onColor")), std::string("1", 2));
}

// A failed save must not leave the dialog in a state that only another OK can end. Cancel closes
// it with 2, adds no second message and does not touch the blocking file.
TEST_F(SettingsDialogOverABrokenStore, CancelAfterAFailedSaveEndsTheDialogWithoutWriting)
{
    open();
    press(control::ok);
    EXPECT_FALSE(dialog.ended);
    press(control::cancel);
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(dialog.result, 2);
    EXPECT_EQ(dialog.saveFailures.size(), 1u);
    EXPECT_EQ(readFileBytes(home.keyDirectory()), "");
}

TEST_F(SettingsDialog, CancelWritesNothingAndRestoresNothing)
{
    // A value already in the store, so the test can tell a store left alone from one that was
    // emptied or rewritten.
    home.writeValue("Zoom", std::string("50", 3));
    settingsBeingEdited().Zoom = 50;
    open();
    right(control::qualityBar);
    right(control::zoomBar);
    dialog.control(control::resolutionCombo).selection = 0;
    dialog.control(control::colourCheck).checked = 1;
    press(control::cancel);
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(dialog.result, 2);
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Zoom"});
    EXPECT_EQ(readFileBytes(home.valuePath("Zoom")), std::string("50", 3));
    // Cancel does not roll the record back: Quality stays at 45 and Zoom at 60. A caller that
    // wants the old values has to keep its own copy, as the EditSettings tests below expect of
    // editSettings.
    EXPECT_EQ(settingsBeingEdited().Quality, 45) << "stepped values stay stepped";
    EXPECT_EQ(settingsBeingEdited().Zoom, 60);
}

TEST_F(SettingsDialog, LinkButtonsOpenTheirLinksAndKeepTheDialogOpen)
{
    open();
    const Settings before = settingsBeingEdited();
    press(control::mailLink);
    press(control::webLink);
    ASSERT_EQ(dialog.links.size(), 2u);
    EXPECT_EQ(dialog.links[0].link, contactMailLink);
    EXPECT_EQ(dialog.links[0].showCommand, showNormal);
    EXPECT_EQ(dialog.links[1].link, contactWebLink);
    EXPECT_EQ(dialog.links[1].showCommand, showNormal) << "a link opened hidden can look as if nothing happened";
    // Checks that the link starts with its scheme, without which it would not open as mail.
    EXPECT_EQ(std::string(contactMailLink).rfind("mailto:", 0), 0u);
    EXPECT_FALSE(dialog.ended);
    EXPECT_EQ(std::memcmp(&settingsBeingEdited(), &before, sizeof before), 0);
    EXPECT_TRUE(storedNames().empty());
}

// The list, the checks and a bar can report presses as well. Such a press must not call the
// dialog, end it or save, since the list and the checks are read when OK is pressed.
TEST_F(SettingsDialog, OtherPressesAreLeftAlone)
{
    open();
    const size_t calls = dialog.calls.size();
    for (int32_t id : {control::resolutionCombo, control::lightingCheck, control::colourCheck, control::qualityBar,
                       control::unused, 0})
        press(id);
    EXPECT_EQ(dialog.calls.size(), calls);
    EXPECT_FALSE(dialog.ended);
    EXPECT_TRUE(storedNames().empty());
}

} // namespace

namespace {

// editSettings through the fake platform dialog, which plays a script.
class EditSettings : public testing::Test {
protected:
    void SetUp() override
    {
        startFreshProcess();
        // The session is shared by the tests, so it is cleared before and after each one, script
        // and dialog alike.
        fakeDialogSession = FakeDialogSession{};
    }
    void TearDown() override { fakeDialogSession = FakeDialogSession{}; }
    static DialogEvent right(int32_t bar) { return {DialogEventKind::steppedRight, bar}; }
    static DialogEvent press(int32_t id) { return {DialogEventKind::pressed, id}; }

    ScopedConfigHome home;
};

// The record passed in, the record being edited and the process's own settings are kept apart
// here. The dialog starts from the first, OK copies the result back into it, and the third must
// stay as it was.
TEST_F(EditSettings, OkHandsBackWhatWasSavedAndLeavesTheProcessSettingsAlone)
{
    Settings record;
    record.Zoom = 50;
    // The script has to be in place before the call, because editSettings returns only once the
    // dialog has ended. Its events step Zoom from 50 to 60 and then press OK.
    fakeDialogSession.script = {right(control::zoomBar), press(control::ok)};
    EXPECT_EQ(editSettings(nullptr, nullptr, record), 1);
    EXPECT_EQ(fakeDialogSession.dialog.texts[control::zoomLabel], "60") << "the dialog showed the record it was given";
    EXPECT_EQ(record.Zoom, 60);
    EXPECT_EQ(readFileBytes(home.valuePath("Zoom")), std::string("60", 3));
    // 80 is the default. 60 or 90 here would mean that the edit had reached the process's
    // settings.
    EXPECT_EQ(settings.Zoom, 80) << "the dialog stepped the process's settings";
}

// The step takes Quality from 20 to 25 in the edited record only. After Cancel the caller's record
// must still say 20, the process's settings their default 40, and the store must hold nothing.
TEST_F(EditSettings, CancelHandsBackNothing)
{
    Settings record;
    record.Quality = 20;
    fakeDialogSession.script = {right(control::qualityBar), press(control::cancel)};
    EXPECT_EQ(editSettings(nullptr, nullptr, record), 2);
    EXPECT_EQ(record.Quality, 20);
    EXPECT_EQ(settings.Quality, 40);
    EXPECT_TRUE(directoryEntries(home.keyDirectory()).empty());
}

} // namespace
