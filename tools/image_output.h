// Turning presented pictures into files: 8-bit RGB rows, PNG and YUV4MPEG2.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/frame_image.h"
#include "tools/output_file.h"

// An 8-bit RGB picture, rows top first.
struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

// The image's colours as RGB: 0x00RRGGBB at 32 bits, RGB565 at 16 bits.
// With a screen size, the picture is placed at (x, y) of a black screen.
void toRgb(const FrameImage& image, int32_t x, int32_t y, int32_t screenWidth, int32_t screenHeight, RgbImage& out);

// The keyword of the PNG text chunk that holds the arguments drawing the
// picture again.
constexpr const char* pngArgumentsKeyword = "quillane-render";

// Writes a PNG to path as an OutputFile (a regular file through a
// temporary, so a failure leaves no partial file), with the arguments in a
// text chunk. False with a message on failure.
bool writePng(const std::string& path, const RgbImage& image, const std::string& arguments, std::string& error);

// A YUV4MPEG2 stream of 4:4:4 frames (BT.601, studio range).
struct Y4mWriter {
    OutputFile output;
    bool headerWritten = false;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t framesPerSecond = 60;
    std::vector<uint8_t> planes;
};
bool openY4m(Y4mWriter& writer, const std::string& path, uint32_t framesPerSecond, std::string& error);
bool writeY4mFrame(Y4mWriter& writer, const RgbImage& image, std::string& error);
// Completes the stream (renames it into place); with keep false removes it.
bool finishY4m(Y4mWriter& writer, bool keep, std::string& error);
