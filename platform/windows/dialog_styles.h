// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the Win32 form of a dialog template: the dialog's style, and each
// kind of control's window class (by ordinal) and style. The resource tool
// writes the dialog resource with them and the Win32 dialog checks them
// against <windows.h>; they are plain values so that the resource tool,
// which runs on the build machine, needs no Windows header.
//
// Limits: the kinds of platform/dialog_layout.h.
//
// Libraries: none.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/dialog_layout.h"

namespace win32 {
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

// The predefined window classes by their ordinals, which is how the system's
// own templates name them.
constexpr uint16_t buttonClass = 0x80;
constexpr uint16_t staticClass = 0x82;
constexpr uint16_t scrollBarClass = 0x84;
constexpr uint16_t comboBoxClass = 0x85;
} // namespace win32

constexpr uint32_t dialogStyle =
    win32::popup | win32::caption | win32::systemMenu | win32::modalFrame | win32::center | win32::setFont;

// Each kind's window class and own style bits, in the order of ControlKind.
struct KindForm {
    uint16_t windowClass;
    uint32_t style;
};
constexpr KindForm kindForms[] = {
    {win32::scrollBarClass, win32::tabStop | win32::horizontalBar},                       // arrowBar
    {win32::comboBoxClass, win32::tabStop | win32::verticalScroll | win32::dropDownList},  // dropDownList, not sorted
    {win32::buttonClass, win32::tabStop | win32::autoCheckBox},                           // checkBox
    {win32::buttonClass, win32::tabStop | win32::pushButton},                             // pushButton
    {win32::buttonClass, win32::tabStop | win32::defaultPushButton},                      // defaultButton
    {win32::buttonClass, win32::tabStop | win32::pushButton | win32::flat},               // link
    {win32::buttonClass, win32::groupBox},                                                // groupBox
    {win32::staticClass, win32::group | win32::leftText},                                 // label
    {win32::staticClass, win32::group | win32::centerText},                               // centredLabel
    {win32::staticClass, win32::group | win32::leftNoWordWrap},                           // noWrapLabel
};
static_assert(sizeof kindForms / sizeof kindForms[0] == static_cast<size_t>(ControlKind::noWrapLabel) + 1);

constexpr uint16_t controlClass(ControlKind kind) { return kindForms[static_cast<size_t>(kind)].windowClass; }

// The control's whole style: child and visible, its kind's bits, and
// SS_CENTERIMAGE for a label in the middle.
constexpr uint32_t controlStyle(const DialogControl& c)
{
    const uint32_t middle = isLabel(c.kind) && c.middle ? win32::centerImage : 0;
    return win32::child | win32::visible | kindForms[static_cast<size_t>(c.kind)].style | middle;
}
