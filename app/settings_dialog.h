// The settings dialog's procedure, shared by every platform. The control
// calls it makes are the platform's (platform/dialog_controls.h).
#pragma once
#include <cstdint>

#include "core/settings.h"
#include "platform/dialog_controls.h"

// Shows the settings dialog over parent on a copy of record: the scroll bars
// step the copy, and OK saves it and hands it back in record. Cancel, or a
// dialog that cannot be made, leaves record as it was. Returns 1 (OK) or 2.
intptr_t editSettings(WindowHandle parent, Settings& record);

// The record the open dialog shows and edits. editSettings fills it before
// the dialog opens and reads it back after OK; a test that drives
// settingsDialogProc itself fills it before WM_INITDIALOG.
Settings& settingsBeingEdited();

// TRUE (1) or FALSE (0) as the platform's dialog manager expects.
intptr_t settingsDialogProc(DialogHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
