// The settings dialog's procedure, shared by every platform. The control
// calls it makes are the platform's (platform/dialog_controls.h).
#pragma once
#include <cstdint>

#include "platform/dialog_controls.h"

// TRUE (1) or FALSE (0) as the platform's dialog manager expects.
intptr_t settingsDialogProc(DialogHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

