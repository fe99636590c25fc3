// What the dialog procedure and both platforms' dialog builders rely on in
// the shared template table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/display_failure.h"
#include "platform/display.h"
#include "app/dialog_template.h"
#include "core/settings.h"

namespace {

// Walks the whole table instead of stopping at the first match, so a repeated id is reported as a
// failure while the last match is returned. An id that no control carries gives nullptr, which
// callers must rule out before dereferencing the result.
const DialogControl* find(int32_t id)
{
    const DialogControl* found = nullptr;
    for (int i = 0; i < settingsDialogTemplate.controlCount; ++i) {
        const DialogControl& c = settingsDialogTemplate.controls[i];
        if (c.id != id)
            continue;
        EXPECT_EQ(found, nullptr) << "id " << id << " appears twice";
        found = &c;
    }
    return found;
}

TEST(DialogTemplate, EveryAddressedControlExistsOnceWithItsKind)
{
    // Pins the size of the table, so adding or removing a control must be matched here. Being an
    // ASSERT, a wrong count ends this test before the per-control checks.
    ASSERT_EQ(settingsDialogTemplate.controlCount, 27);
    struct Expected {
        int32_t id;
        ControlKind kind;
        uint32_t typeBits; // the low style bits that select the control's type
    };
    const Expected expected[] = {
        {control::qualityBar, ControlKind::scrollBar, style::horizontalBar},
        {control::zoomBar, ControlKind::scrollBar, style::horizontalBar},
        {control::lifeTimeBar, ControlKind::scrollBar, style::horizontalBar},
        {control::brightnessBar, ControlKind::scrollBar, style::horizontalBar},
        {control::deformationBar, ControlKind::scrollBar, style::horizontalBar},
        {control::resolutionCombo, ControlKind::comboBox, style::dropDownList},
        {control::lightingCheck, ControlKind::button, style::autoCheckBox},
        {control::colourCheck, ControlKind::button, style::autoCheckBox},
        {control::ok, ControlKind::button, style::defaultPushButton},
        {control::cancel, ControlKind::button, style::pushButton},
        {control::mailLink, ControlKind::button, style::pushButton},
        {control::webLink, ControlKind::button, style::pushButton},
    };
    for (const Expected& e : expected) {
        const DialogControl* c = find(e.id);
        ASSERT_NE(c, nullptr) << "id " << e.id;
        EXPECT_EQ(c->kind, e.kind) << "id " << e.id;
        // The low four bits hold a type number, not independent flags, so the masked value is
        // compared as a whole. In Win32, for example, an auto check box is 3 and a default push
        // button is 1; testing single bits would take the first for the second.
        EXPECT_EQ(c->style & 0x000Fu, e.typeBits) << "id " << e.id;
        EXPECT_NE(c->style & style::tabStop, 0u) << "id " << e.id << " takes the focus by Tab";
    }
    // These labels are looked up through find as well, so their ids must be as unique as those of
    // the controls that take input.
    for (int32_t label : {control::qualityLabel, control::zoomLabel, control::lifeTimeLabel, control::brightnessLabel,
                          control::deformationLabel}) {
        const DialogControl* c = find(label);
        ASSERT_NE(c, nullptr) << "label " << label;
        EXPECT_EQ(c->kind, ControlKind::staticText);
        EXPECT_STREQ(c->text, "Static") << "replaced when the dialog opens";
    }
    // Sorting would break combo index == Res.
    EXPECT_EQ(find(control::resolutionCombo)->style & 0x0100u /* CBS_SORT */, 0u);
}

// Ties the settings table to the template: a setting whose control id is not in the template fails
// here, and the trace gives the setting's name.
TEST(DialogTemplate, EverySettingHasItsControls)
{
    for (const SettingInfo& s : settingTable) {
        SCOPED_TRACE(s.name);
        const DialogControl* c = find(s.control);
        ASSERT_NE(c, nullptr);
        switch (s.kind) {
        case SettingKind::number:
            EXPECT_EQ(c->kind, ControlKind::scrollBar);
            // Only number settings have their value label looked up, because only they are paired
            // with a separate text. The ASSERT keeps the next line from dereferencing nullptr.
            ASSERT_NE(find(s.valueLabel), nullptr);
            EXPECT_EQ(find(s.valueLabel)->kind, ControlKind::staticText);
            break;
        case SettingKind::mode:
            EXPECT_EQ(c->kind, ControlKind::comboBox);
            break;
        case SettingKind::flag:
            EXPECT_EQ(c->kind, ControlKind::button);
            EXPECT_EQ(c->style & 0x000Fu, style::autoCheckBox);
            break;
        }
    }
}

// Tab order in a Windows dialog follows the order of the template, so moving another tab stop
// ahead of the quality bar changes where the focus starts. The loop stops at the first tab stop it
// meets.
TEST(DialogTemplate, TheFirstTabStopIsTheQualityBar)
{
    for (int i = 0; i < settingsDialogTemplate.controlCount; ++i) {
        const DialogControl& c = settingsDialogTemplate.controls[i];
        if (c.style & style::tabStop) {
            EXPECT_EQ(c.id, control::qualityBar);
            break;
        }
    }
}

TEST(DialogTemplate, LinkButtonsShowWhatTheyOpen)
{
    const std::string mail = contactMailLink;
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test:
    // 0 means the link starts with "mailto:", anything else is npos. The ASSERT also guarantees
    // the seven characters that substr(7) skips below.
    ASSERT_EQ(mail.rfind("mailto:", 0), 0u);
    EXPECT_EQ(find(control::mailLink)->text, mail.substr(7));
    EXPECT_STREQ(find(control::webLink)->text, contactWebLink);
    bool aboutShown = false;
    // Searches by text, not by id, so any control may carry the about text. strcmp compares the
    // characters, so the template need not share the pointer.
    for (int i = 0; i < settingsDialogTemplate.controlCount; ++i)
        aboutShown |= std::strcmp(settingsDialogTemplate.controls[i].text, aboutText) == 0;
    EXPECT_TRUE(aboutShown);
}

TEST(DialogTemplate, ResourceTitleAndFont)
{
    EXPECT_EQ(settingsDialogTemplate.resourceId, 112);
    EXPECT_EQ(settingsDialogTemplate.language, 0x0419);
    // The comparison is byte for byte, so the four leading spaces count, and so does the encoding
    // in which this source file stores the Cyrillic letters.
    EXPECT_STREQ(settingsDialogTemplate.title, "    Quillane v.1.0 - Настройки");
    EXPECT_STREQ(settingsDialogTemplate.font, "MS Sans Serif");
    EXPECT_EQ(settingsDialogTemplate.pointSize, 8);
    EXPECT_EQ(settingsDialogTemplate.width, 229);
    EXPECT_EQ(settingsDialogTemplate.height, 183);
    // Every control lies inside the dialog.
    for (int i = 0; i < settingsDialogTemplate.controlCount; ++i) {
        const DialogControl& c = settingsDialogTemplate.controls[i];
        // Touching the edge is allowed: in a width of 229, a control at x 200 may be 29 wide but
        // not 30. The message counts controls from 1, while the index starts at 0.
        EXPECT_LE(c.x + c.width, settingsDialogTemplate.width) << "control " << i + 1;
        EXPECT_LE(c.y + c.height, settingsDialogTemplate.height) << "control " << i + 1;
    }
}

TEST(DisplayFailureText, EightLowercaseHexDigits)
{
    // The buffer must hold 25 characters up to the bracket, 8 digits, the closing bracket, the
    // newline and the terminator, 36 in all. It is reused for each call, so every call has to
    // write the complete text again.
    char text[displayFailureTextSize];
    displayFailureText(0x80070057u, text);
    EXPECT_STREQ(text, "Direct Draw Init Failed (80070057)\n");
    displayFailureText(0x887600E1u, text);
    EXPECT_STREQ(text, "Direct Draw Init Failed (887600e1)\n");
    // A small code is padded with zeros to the full eight digits, so the text has the same length
    // for each code.
    displayFailureText(5u, text);
    EXPECT_STREQ(text, "Direct Draw Init Failed (00000005)\n");
}

TEST(DisplayModeFailure, OnlyPositiveSidesAtThirtyTwoOrSixteenBitsOpen)
{
    struct Case {
        DisplayMode mode;
        uint32_t code;
    };
    // Code 0 means the mode is accepted. Apart from the all-zero mode, each refused case has one
    // bad value, so a failure points to the check concerned: depth 24 or 8, a zero width, or a
    // negative height. 1x1 is the smallest size that passes.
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
