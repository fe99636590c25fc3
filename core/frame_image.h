// The picture of one frame: width x height pixels, top row first, rows back
// to back. A pixel is 32 bits (0x00RRGGBB) or 16 bits (the display's layout).
#pragma once
#include <cstddef>
#include <cstdint>

// The pixels that may differ between a picture and the one painted into
// the same image before it, where the painter knows them: those in either
// list (repeats allowed, each an index into the rows back to back). A
// display that showed picture serial - 1 need look at no others.
struct PictureChanges {
    uint32_t serial = 0; // pictures painted into the image; 0 before the first
    bool listed = false; // false: any pixel may have changed
    const int32_t* cleared = nullptr;
    int32_t clearedCount = 0;
    const int32_t* written = nullptr;
    int32_t writtenCount = 0;
};

// The serial of the picture painted after the one numbered serial; it skips
// 0 when it wraps, so that 0 stays "before the first".
inline uint32_t nextPictureSerial(uint32_t serial) { return serial + 1 != 0 ? serial + 1 : 1; }

// Whether the picture is the one numbered shownSerial unchanged: painted
// right after it with no pixel listed. A display that shows picture
// shownSerial (0: none it can rely on) need neither copy nor send it.
inline bool pictureUnchangedSince(const PictureChanges& changes, uint32_t shownSerial)
{
    return shownSerial != 0 && changes.listed && changes.clearedCount == 0 && changes.writtenCount == 0 &&
           changes.serial == nextPictureSerial(shownSerial);
}

struct FrameImage {
    void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    PictureChanges changes;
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
