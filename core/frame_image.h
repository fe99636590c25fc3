// The picture of one frame: width x height pixels, top row first, rows back
// to back. A pixel is 32 bits (0x00RRGGBB) or 16 bits (the display's layout).
#pragma once
#include <cstddef>
#include <cstdint>

struct FrameImage {
    void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
};

// Bytes a pixel takes: 4 at 32 bits, 2 otherwise.
inline int32_t bytesPerPixel(int32_t bitsPerPixel) { return bitsPerPixel == 32 ? 4 : 2; }

// Size of the pixel buffer in bytes; 0 when either side is not positive.
size_t frameImageBytes(const FrameImage& image);
// Allocates the pixels, all zero. On failure, or for an empty size, pixels
// stays null and nothing may be drawn into the image.
FrameImage allocateFrameImage(int32_t width, int32_t height, int32_t bitsPerPixel);
void clearFrameImage(FrameImage& image);
void freeFrameImage(FrameImage& image);
