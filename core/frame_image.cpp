/*
 * Gives a picture a zeroed pixel buffer, clears it and releases it; allocation and clearing share
 * one byte count.
 */
#include "core/frame_image.h"

#include <cstdlib>
#include <cstring>

size_t frameImageBytes(const FrameImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return 0;
    // Each factor is widened first, so the product is not computed in 32 bits.
    return static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
           static_cast<size_t>(bytesPerPixel(image.bitsPerPixel));
}

FrameImage allocateFrameImage(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    FrameImage image{nullptr, width, height, bitsPerPixel, {}};
    const size_t bytes = frameImageBytes(image);
    if (bytes != 0)
        image.pixels = std::calloc(bytes, 1);
    return image;
}

void clearFrameImage(FrameImage& image)
{
    if (image.pixels)
        std::memset(image.pixels, 0, frameImageBytes(image));
}

void freeFrameImage(FrameImage& image)
{
    std::free(image.pixels);
    // Null makes a second free harmless and clearFrameImage a no-op.
    image.pixels = nullptr;
}
