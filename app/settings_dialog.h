// The settings dialog, shared by every platform: settingsDialogEvent
// (platform/entry_points.h), to which the platform's dialog reports. The
// control calls it makes are the platform's (platform/dialog_controls.h).
#pragma once

#include "core/settings.h"
#include "platform/dialog_controls.h"
#include "platform/entry_points.h"

// Shows the settings dialog, owned by owner when given and by host
// otherwise, on a copy of record: the scroll bars
// step the copy, and OK saves it and hands it back in record. Cancel, or a
// dialog that cannot be made, leaves record as it was. Returns 1 (OK) or 2.
intptr_t editSettings(HostWindow host, GivenWindow owner, Settings& record);

// The record the open dialog shows and edits. editSettings fills it before
// the dialog opens and reads it back after OK; a test that drives
// settingsDialogEvent itself fills it before the dialog is opened.
Settings& settingsBeingEdited();
