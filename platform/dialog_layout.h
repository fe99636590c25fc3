// The shape of a dialog template, from which a platform builds a dialog:
// the Win32 style values, the kinds of control, a control and the template
// (as a Win32 DLGTEMPLATE and its DLGITEMTEMPLATEs), and the ids of the two
// buttons that close a dialog.
#pragma once
#include <cstdint>

namespace style {
constexpr uint32_t popup = 0x80000000u;       // WS_POPUP
constexpr uint32_t child = 0x40000000u;       // WS_CHILD
constexpr uint32_t visible = 0x10000000u;     // WS_VISIBLE
constexpr uint32_t caption = 0x00C00000u;     // WS_CAPTION
constexpr uint32_t verticalScroll = 0x00200000u; // WS_VSCROLL
constexpr uint32_t systemMenu = 0x00080000u;  // WS_SYSMENU
constexpr uint32_t group = 0x00020000u;       // WS_GROUP
constexpr uint32_t tabStop = 0x00010000u;     // WS_TABSTOP
constexpr uint32_t modalFrame = 0x0080u;      // DS_MODALFRAME
constexpr uint32_t setFont = 0x0040u;         // DS_SETFONT
constexpr uint32_t center = 0x0800u;          // DS_CENTER
constexpr uint32_t horizontalBar = 0x0000u;   // SBS_HORZ
constexpr uint32_t dropDownList = 0x0003u;    // CBS_DROPDOWNLIST
constexpr uint32_t pushButton = 0x0000u;      // BS_PUSHBUTTON
constexpr uint32_t defaultPushButton = 0x0001u; // BS_DEFPUSHBUTTON
constexpr uint32_t autoCheckBox = 0x0003u;    // BS_AUTOCHECKBOX
constexpr uint32_t groupBox = 0x0007u;        // BS_GROUPBOX
constexpr uint32_t flat = 0x8000u;            // BS_FLAT
constexpr uint32_t leftText = 0x0000u;        // SS_LEFT
constexpr uint32_t centerText = 0x0001u;      // SS_CENTER
constexpr uint32_t leftNoWordWrap = 0x000Cu;  // SS_LEFTNOWORDWRAP
constexpr uint32_t centerImage = 0x0200u;     // SS_CENTERIMAGE
} // namespace style

enum class ControlKind { scrollBar, comboBox, button, staticText };

struct DialogControl {
    int32_t id;
    ControlKind kind;
    const char* text; // UTF-8; empty for none
    uint32_t style;   // without WS_CHILD and WS_VISIBLE, which every control has
    int16_t x, y, width, height; // dialog units
};

struct DialogTemplate {
    int32_t resourceId;
    uint16_t language;
    uint32_t style;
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
