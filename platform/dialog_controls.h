// Dialog controls: what the shared dialog has its platform's dialog show,
// control by control (by id), and the events that the platform's dialog
// reports of what the user did.
#pragma once
#include <cstdint>

#include "platform/dialog_layout.h"
#include "platform/handles.h"

using DialogHandle = void*;

constexpr int32_t showNormal = 1; // the show command of a window shown as usual (SW_SHOWNORMAL)

enum class DialogEventKind : uint8_t {
    opened,       // the dialog is made and not yet shown: the program fills its controls
    steppedLeft,  // the left arrow of arrow bar control was used (a click, a held click's repeat, a key)
    steppedRight, // its right arrow
    pressed,      // push button, link or check box control was pressed (Enter and Escape press OK and Cancel)
};

struct DialogEvent {
    DialogEventKind kind = DialogEventKind::opened;
    int32_t control = 0; // the control's id
};

// Shows the modal dialog that layout describes, owned by owner when it is
// given and by the host window otherwise, and returns when it closes, with 1 (OK) or 2 (Cancel); a dialog that cannot be made acts as
// Cancel. The platform reports what happens in it to settingsDialogEvent
// (platform/entry_points.h) and, once it is opened, gives the focus to its
// first control that takes a tab stop.
intptr_t showSettingsDialog(HostWindow host, GivenWindow owner, const DialogTemplate& layout);

// What the program has the dialog show, each control by its id. Texts are UTF-8.
void comboAddString(DialogHandle dialog, int32_t combo, const char* text);
// An index outside the list leaves no item selected.
void comboSetSelection(DialogHandle dialog, int32_t combo, int32_t index);
// The selected index, or -1 when none is.
int32_t comboSelection(DialogHandle dialog, int32_t combo);
// checked: 0 (cleared) or 1.
void setCheck(DialogHandle dialog, int32_t checkBox, int32_t checked);
// 1 when the box is checked, else 0.
int32_t getCheck(DialogHandle dialog, int32_t checkBox);
void setItemText(DialogHandle dialog, int32_t id, const char* text);
// The range of the value that an arrow bar steps.
void setScrollRange(DialogHandle dialog, int32_t bar, int32_t minimum, int32_t maximum);
void endDialog(DialogHandle dialog, intptr_t result);
// Shows text (UTF-8, lines separated by line feeds) in a modal error
// message box with caption, owned by the dialog, and returns when the user
// has closed it; the dialog stays open.
void showSaveFailure(DialogHandle dialog, const char* caption, const char* text);
// Opens a link; failures are ignored.
void openLink(const char* link, int32_t showCommand);
