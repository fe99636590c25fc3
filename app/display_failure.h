// What every display says when it cannot open: the failure text, and the
// one test of a display mode made before any platform sees it.
#pragma once
#include <cstdint>

#include "core/settings.h"

// E_INVALIDARG (DDERR_INVALIDPARAMS): how Windows refuses a mode of 0 x 0 at
// 0 bits, the mode of a Res outside the table.
constexpr uint32_t invalidDisplayModeCode = 0x80070057u;

// 0 for a mode a display can take (both sides positive, 32 or 16 bits);
// invalidDisplayModeCode for any other. Windows itself accepts some such
// modes under Wine and would run with a picture of no size, so every
// display refuses them here, and every system reports them alike.
uint32_t displayModeFailure(const DisplayMode& mode);

// The failure text for a platform result code: "Direct Draw Init Failed (%08lx)\n".
constexpr int displayFailureTextSize = 40;
void displayFailureText(uint32_t code, char (&text)[displayFailureTextSize]);
