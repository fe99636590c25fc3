/*
 * Tests only the sides' sign and the depth: 1 x 1 at 16 bits passes.
 */
#include "app/display_failure.h"

uint32_t displayModeFailure(const DisplayMode& mode)
{
    const bool valid = mode.width > 0 && mode.height > 0 && (mode.bitsPerPixel == 32 || mode.bitsPerPixel == 16);
    return valid ? 0u : invalidDisplayModeCode;
}
