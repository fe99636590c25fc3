// What the shared dialog and every platform's dialog builder rely on in the
// shared template table, and its Win32 form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "app/display_failure.h"
#include "platform/display.h"
#include "app/dialog_template.h"
#include "core/settings.h"
#include "platform/windows/dialog_styles.h"

namespace {

// Checks the settings dialog's table by looking controls up by id or walking them in table order,
// then checks the text and codes for a display that cannot open. The lookup returns null for an
// absent id, so callers assert on the result before reading it. Order in the table matters as well
// as content: the first tab stop and the row-by-row comparison of Win32 styles both depend on it.
const DialogControl* find(int32_t id)
{
    const DialogControl* found = nullptr;
    for (int i = 0; i < settingsDialogTemplate.controlCount; ++i) {
        const DialogControl& c = settingsDialogTemplate.controls[i];
        if (c.id != id)
            continue;
        // The scan goes on after a match so that a repeated id fails the calling test; the last
        // match would then be returned.
        EXPECT_EQ(found, nullptr) << "id " << id << " appears twice";
        found = &c;
    }
    return found;
}

TEST(DialogTemplate, EveryAddressedControlExistsOnceWithItsKind)
{
    ASSERT_EQ(settingsDialogTemplate.controlCount, 27);
    const std::pair<int32_t, ControlKind> expected[] = {
        {control::qualityBar, ControlKind::arrowBar},      {control::zoomBar, ControlKind::arrowBar},
        {control::lifeTimeBar, ControlKind::arrowBar},     {control::brightnessBar, ControlKind::arrowBar},
        {control::deformationBar, ControlKind::arrowBar},  {control::resolutionCombo, ControlKind::dropDownList},
        {control::lightingCheck, ControlKind::checkBox},   {control::colourCheck, ControlKind::checkBox},
        {control::ok, ControlKind::defaultButton},         {control::cancel, ControlKind::pushButton},
        {control::mailLink, ControlKind::link},            {control::webLink, ControlKind::link},
    };
    for (const auto& [id, kind] : expected) {
        const DialogControl* c = find(id);
        ASSERT_NE(c, nullptr) << "id " << id;
        EXPECT_EQ(c->kind, kind) << "id " << id;
        EXPECT_TRUE(takesTabStop(c->kind)) << "id " << id << " takes the focus by Tab";
    }
    // These ids are written to at run time, so each label needs an id of its own, unlike fixed
    // text.
    for (int32_t label : {control::qualityLabel, control::zoomLabel, control::lifeTimeLabel, control::brightnessLabel,
                          control::deformationLabel}) {
        const DialogControl* c = find(label);
        ASSERT_NE(c, nullptr) << "label " << label;
        EXPECT_TRUE(isLabel(c->kind));
        EXPECT_FALSE(takesTabStop(c->kind));
        EXPECT_STREQ(c->text, "Static") << "replaced when the dialog opens";
    }
}

TEST(DialogTemplate, EverySettingHasItsControls)
{
    for (const SettingInfo& s : settingTable) {
        // Adds the setting's name to any failure in this pass of the loop, since the checks below
        // do not print it.
        SCOPED_TRACE(s.name);
        const DialogControl* c = find(s.control);
        ASSERT_NE(c, nullptr);
        // A new SettingKind needs a case here; without one, only the existence of its control
        // would be checked. valueLabel is looked up for numbers alone.
        switch (s.kind) {
        case SettingKind::number:
            EXPECT_EQ(c->kind, ControlKind::arrowBar);
            ASSERT_NE(find(s.valueLabel), nullptr);
            EXPECT_TRUE(isLabel(find(s.valueLabel)->kind));
            break;
        case SettingKind::mode:
            EXPECT_EQ(c->kind, ControlKind::dropDownList);
            break;
        case SettingKind::flag:
            EXPECT_EQ(c->kind, ControlKind::checkBox);
            break;
        }
    }
}

TEST(DialogTemplate, TheFirstTabStopIsTheQualityBar)
{
    // A Windows dialog moves the focus by Tab in the order its controls are listed, so the first
    // tab stop in the table is where Tab order begins. The loop stops at that control.
    for (int i = 0; i < settingsDialogTemplate.controlCount; ++i) {
        const DialogControl& c = settingsDialogTemplate.controls[i];
        if (takesTabStop(c.kind)) {
            EXPECT_EQ(c.id, control::qualityBar);
            break;
        }
    }
}

// The Windows dialog resource states each control's class and style; its
// kinds map back to the styles of the system's own dialog, row by row.
TEST(DialogTemplate, TheKindsMapBackToTheWin32Styles)
{
    EXPECT_EQ(dialogStyle, 0x80C808C0u) << "WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME, DS_CENTER, DS_SETFONT";
    // windowClass holds the ordinals Win32 predefines for dialog templates: 0x80 button, 0x82
    // static text, 0x84 scroll bar, 0x85 combo box.
    struct Row {
        uint16_t windowClass;
        uint32_t style;
    };
    constexpr uint32_t childVisible = 0x50000000u; // WS_CHILD | WS_VISIBLE
    // WS_TABSTOP and WS_GROUP. In the rows below the static texts carry the group bit, the
    // controls that take the focus carry the tab stop, and the group boxes carry neither.
    constexpr uint32_t tabStop = 0x00010000u, group = 0x00020000u;
    // SBS_HORZ is zero and adds no bit, as are SS_LEFT and BS_PUSHBUTTON below; the comments name
    // them to show which variant is meant.
    constexpr uint32_t barStyle = childVisible | tabStop;                        // SBS_HORZ
    constexpr uint32_t checkStyle = childVisible | tabStop | 0x0003u;            // BS_AUTOCHECKBOX
    constexpr uint32_t linkStyle = childVisible | tabStop | 0x8000u;             // BS_PUSHBUTTON | BS_FLAT
    constexpr uint32_t frameStyle = childVisible | 0x0007u;                      // BS_GROUPBOX
    constexpr uint32_t left = childVisible | group;                              // SS_LEFT
    constexpr uint32_t leftMiddle = childVisible | group | 0x0200u;              // SS_LEFT | SS_CENTERIMAGE
    constexpr uint32_t noWrapMiddle = childVisible | group | 0x020Cu;            // SS_LEFTNOWORDWRAP | SS_CENTERIMAGE
    // Rows match controls by position, so a control inserted or moved in the template needs the
    // same change here. The fifth row, for example, comes to 0x50000000 + 0x00010000 + 0x00200000
    // + 3 = 0x50210003.
    const Row rows[27] = {
        {0x84, barStyle}, {0x84, barStyle}, {0x84, barStyle}, {0x84, barStyle},
        {0x85, childVisible | tabStop | 0x00200000u | 0x0003u}, // WS_VSCROLL | CBS_DROPDOWNLIST, not sorted
        {0x84, barStyle}, {0x80, checkStyle}, {0x80, checkStyle},
        {0x80, childVisible | tabStop | 0x0001u}, // BS_DEFPUSHBUTTON
        {0x80, childVisible | tabStop},           // BS_PUSHBUTTON
        {0x80, linkStyle}, {0x80, frameStyle}, {0x82, left}, {0x82, noWrapMiddle}, {0x82, noWrapMiddle},
        {0x82, leftMiddle}, {0x82, noWrapMiddle}, {0x82, leftMiddle}, {0x82, leftMiddle}, {0x82, leftMiddle},
        {0x82, leftMiddle}, {0x80, frameStyle}, {0x82, leftMiddle}, {0x82, leftMiddle},
        {0x82, childVisible | group | 0x0001u}, // SS_CENTER
        {0x80, frameStyle}, {0x80, linkStyle},
    };
    // Must stop the test on a mismatch, because the loop reads 27 entries of both tables.
    ASSERT_EQ(settingsDialogTemplate.controlCount, 27);
    for (int i = 0; i < 27; ++i) {
        const DialogControl& c = settingsDialogTemplate.controls[i];
        EXPECT_EQ(controlClass(c.kind), rows[i].windowClass) << "control " << i + 1;
        // std::hex stays in force for what follows it in the stream, so the control's number is
        // written before it, in decimal.
        EXPECT_EQ(controlStyle(c), rows[i].style) << "control " << i + 1 << std::hex << ": 0x" << controlStyle(c);
    }
}

TEST(DialogTemplate, LinkButtonsShowWhatTheyOpen)
{
    const std::string mail = contactMailLink;
    // With a start position of 0, rfind matches at the very beginning or not at all. The 7
    // characters of "mailto:" are then cut off below, so the button shows the bare address.
    ASSERT_EQ(mail.rfind("mailto:", 0), 0u);
    EXPECT_EQ(find(control::mailLink)->text, mail.substr(7));
    EXPECT_STREQ(find(control::webLink)->text, contactWebLink);
    bool aboutShown = false;
    // Compares the characters, not the pointers, and |= keeps a match found earlier in the table.
    for (int i = 0; i < settingsDialogTemplate.controlCount; ++i)
        aboutShown |= std::strcmp(settingsDialogTemplate.controls[i].text, aboutText) == 0;
    EXPECT_TRUE(aboutShown);
}

TEST(DialogTemplate, ResourceTitleAndFont)
{
    EXPECT_EQ(settingsDialogTemplate.resourceId, 112);
    // The Windows language identifier for Russian, the language of the title.
    EXPECT_EQ(settingsDialogTemplate.language, 0x0419);
    // Compared byte for byte: the four leading spaces count, and the table and this test must use
    // the same text encoding.
    EXPECT_STREQ(settingsDialogTemplate.title, "    Quillane v.1.0 - Настройки");
    EXPECT_STREQ(settingsDialogTemplate.font, "MS Sans Serif");
    EXPECT_EQ(settingsDialogTemplate.pointSize, 8);
    // Width and height, like the controls' positions, are in dialog units, which Windows scales by
    // the dialog font; they are not pixels.
    EXPECT_EQ(settingsDialogTemplate.width, 229);
    EXPECT_EQ(settingsDialogTemplate.height, 183);
    // Every control lies inside the dialog.
    for (int i = 0; i < settingsDialogTemplate.controlCount; ++i) {
        const DialogControl& c = settingsDialogTemplate.controls[i];
        EXPECT_LE(c.x + c.width, settingsDialogTemplate.width) << "control " << i + 1;
        EXPECT_LE(c.y + c.height, settingsDialogTemplate.height) << "control " << i + 1;
    }
}

TEST(DisplayFailureText, EightLowercaseHexDigits)
{
    // One buffer serves all three calls, so each has to write its text from the start and end it
    // with a zero.
    char text[displayFailureTextSize];
    displayFailureText(0x80070057u, text);
    EXPECT_STREQ(text, "Direct Draw Init Failed (80070057)\n");
    displayFailureText(0x887600E1u, text);
    EXPECT_STREQ(text, "Direct Draw Init Failed (887600e1)\n");
    // A small code shows the padding: 5 becomes 00000005. The code before it shows that E1 is
    // written as e1.
    displayFailureText(5u, text);
    EXPECT_STREQ(text, "Direct Draw Init Failed (00000005)\n");
}

TEST(DisplayModeFailure, OnlyPositiveSidesAtThirtyTwoOrSixteenBitsOpen)
{
    struct Case {
        DisplayMode mode;
        uint32_t code;
    };
    // Code 0 means the mode may open. The cases go down to 1 x 1, the smallest positive size, and
    // include a negative height because the sides are signed: a test for zero alone would let -480
    // through.
    const Case cases[] = {
        {{320, 240, 32}, 0},   {{640, 480, 16}, 0},  {{1, 1, 32}, 0}, {{0, 0, 0}, invalidDisplayModeCode},
        {{640, 480, 24}, invalidDisplayModeCode},   {{640, 480, 8}, invalidDisplayModeCode},
        {{0, 480, 32}, invalidDisplayModeCode},     {{640, -480, 32}, invalidDisplayModeCode},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayModeFailure(c.mode), c.code)
            << c.mode.width << "x" << c.mode.height << "x" << c.mode.bitsPerPixel;
    EXPECT_EQ(invalidDisplayModeCode, 0x80070057u) << "E_INVALIDARG, as Windows refuses such a mode";
}

} // namespace
