// Dialog controls: the calls the shared dialog procedure makes on the
// platform's dialog and its controls, with the Win32 message values and
// parameters that every platform's dialog feeds that procedure.
#pragma once
#include <cstdint>

#include "platform/dialog_layout.h"
#include "platform/handles.h"

using DialogHandle = void*;
using ControlHandle = void*;

constexpr uint32_t messageInitDialog = 0x0110; // WM_INITDIALOG
constexpr uint32_t messageCommand = 0x0111;    // WM_COMMAND: low word of wParam = control id
constexpr uint32_t messageHScroll = 0x0114;    // WM_HSCROLL: low word of wParam = code, lParam = the bar
constexpr uint16_t scrollLineLeft = 0;         // SB_LINELEFT
constexpr uint16_t scrollLineRight = 1;        // SB_LINERIGHT
constexpr int32_t showNormal = 1;              // SW_SHOWNORMAL

// Shows the modal dialog that layout describes over parent and returns when
// it closes, with 1 (OK) or 2 (Cancel); a dialog that cannot be made acts as
// Cancel. The platform runs settingsDialogProc (platform/entry_points.h) for
// it.
intptr_t showSettingsDialog(WindowHandle parent, const DialogTemplate& layout);

// Control calls (GetDlgItem, CB_ADDSTRING, CB_SETCURSEL, CB_GETCURSEL,
// BM_SETCHECK, BM_GETCHECK, SetDlgItemText, SetScrollRange, EndDialog,
// MessageBox, ShellExecute). Texts are UTF-8.
ControlHandle dialogItem(DialogHandle dialog, int32_t id);
void comboAddString(ControlHandle combo, const char* text);
// An index outside the list leaves no item selected.
void comboSetSelection(ControlHandle combo, int32_t index);
// The selected index, or -1 when none is.
int32_t comboSelection(ControlHandle combo);
void setCheck(ControlHandle checkBox, int32_t checked);
int32_t getCheck(ControlHandle checkBox);
void setItemText(DialogHandle dialog, int32_t id, const char* text);
void setScrollRange(ControlHandle bar, int32_t minimum, int32_t maximum);
void endDialog(DialogHandle dialog, intptr_t result);
// Shows text (UTF-8, lines separated by line feeds) in a modal error
// message box with caption, owned by the dialog, and returns when the user
// has closed it; the dialog stays open.
void showSaveFailure(DialogHandle dialog, const char* caption, const char* text);
// Opens a link; failures are ignored.
void openLink(const char* link, int32_t showCommand);
