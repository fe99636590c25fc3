// The frame-rate text drawn over a picture: "60.0 fps" and "1.25 ms" (the
// frames of the last second, and the time a frame took to draw), in white
// in the picture's top left corner, in a small fixed font.
#pragma once
#include <cstdint>

#include "core/frame_image.h"

// The corner that the text takes at most, its margins included: room for
// "999.9 fps" and "999.99 ms".
constexpr int32_t frameRateTextWidth = 2 + 9 * 6 + 2;
constexpr int32_t frameRateTextHeight = 2 + 9 + 7 + 2;

// Draws the two lines over what image holds, clipped to its size; every
// pixel outside the letters keeps its value.
void drawFrameRateText(FrameImage& image, uint32_t framesPerSecondTenths, uint32_t loadMicroseconds);
