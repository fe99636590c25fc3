// The one test of a display mode, made before any display sees it.
#pragma once
#include <cstdint>

#include "core/settings.h"

// E_INVALIDARG (DDERR_INVALIDPARAMS): how Windows refuses a mode of 0 x 0 at
// 0 bits, the mode of a Res outside the table.
constexpr uint32_t invalidDisplayModeCode = 0x80070057u;

// 0 for a mode a display can take (both sides positive, 32 or 16 bits);
// invalidDisplayModeCode for any other. Windows itself accepts some such
// modes under Wine and would run with a picture of no size, so the run
// refuses them before it opens the display, and every system reports them
// alike.
uint32_t displayModeFailure(const DisplayMode& mode);
