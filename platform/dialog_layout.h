// The shape of a dialog template, from which a platform builds a dialog:
// the kinds of control, a control and the template (in dialog units), and
// the ids of the two buttons that close a dialog.
#pragma once
#include <cstdint>

enum class ControlKind : uint8_t {
    arrowBar,      // a short horizontal scroll bar whose two arrows step a value
    dropDownList,  // a list that drops down, its items in the order they were added
    checkBox,      // a box with its text on the right, checked and cleared by a click
    pushButton,
    defaultButton, // the push button that Enter presses wherever the focus is
    link,          // a flat push button showing the link it opens
    groupBox,      // a frame around controls that belong together, without a caption
    label,         // text from the left, wrapped at the label's width
    centredLabel,  // lines centred in the label's width, wrapped
    noWrapLabel,   // one line from the left, never wrapped
};

// True for the kinds that the user reaches with Tab: every kind but the
// labels and group boxes.
constexpr bool takesTabStop(ControlKind kind)
{
    return kind != ControlKind::groupBox && kind != ControlKind::label && kind != ControlKind::centredLabel &&
           kind != ControlKind::noWrapLabel;
}

constexpr bool isLabel(ControlKind kind)
{
    return kind == ControlKind::label || kind == ControlKind::centredLabel || kind == ControlKind::noWrapLabel;
}

struct DialogControl {
    int32_t id;
    ControlKind kind;
    const char* text; // UTF-8; empty for none
    int16_t x, y, width, height; // dialog units
    // A label's text centred between the label's top and bottom, on one
    // line; otherwise it starts at the top.
    bool middle = false;
};

// A modal dialog with a title bar and a close box, centred on the screen.
struct DialogTemplate {
    int32_t resourceId;
    uint16_t language;
    int16_t x, y, width, height;
    const char* title;
    const char* font;
    int16_t pointSize;
    int32_t controlCount;
    const DialogControl* controls;
};

// Dialog units to pixels for a dialog whose base units are baseX by baseY
// pixels (a unit is a quarter of baseX across and an eighth of baseY down),
// rounded to the nearest pixel as the system's own dialogs are.
constexpr int dialogUnitsToX(int units, int baseX) { return (units * baseX + 2) / 4; }
constexpr int dialogUnitsToY(int units, int baseY) { return (units * baseY + 4) / 8; }

namespace control {
constexpr int32_t ok = 1;     // IDOK
constexpr int32_t cancel = 2; // IDCANCEL
constexpr int32_t unused = 65535; // a control the dialog never addresses (a label, a frame)
} // namespace control
