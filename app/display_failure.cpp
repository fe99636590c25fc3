#include "app/display_failure.h"

#include <cstdio>

uint32_t displayModeFailure(const DisplayMode& mode)
{
    const bool valid = mode.width > 0 && mode.height > 0 && (mode.bitsPerPixel == 32 || mode.bitsPerPixel == 16);
    return valid ? 0u : invalidDisplayModeCode;
}

void displayFailureText(uint32_t code, char (&text)[displayFailureTextSize])
{
    std::snprintf(text, sizeof text, "Direct Draw Init Failed (%08lx)\n", static_cast<unsigned long>(code));
}
