/*
 * Converts rendered frames to 24-bit RGB and writes them as a PNG or as an uncompressed YUV4MPEG2
 * stream. toRgb unpacks a frame into an RgbImage, which either writer then takes. A PNG is opened,
 * written and closed in one call, while a stream needs openY4m, then writeY4mFrame for each
 * picture, then finishY4m. Failures come back as false with a message in error.
 */
#include "tools/image_output.h"

#ifndef QUILLANE_NO_PNG
#include <png.h>
#endif

#include <cerrno>
#include <cstring>

namespace {

// Copies the top bits into the empty low ones so that full intensity reaches 255: 5-bit 31 becomes
// 248 + 7, and 5-bit 16 becomes 128 + 4 = 132.
uint8_t expand(uint32_t value, int bits)
{
    return static_cast<uint8_t>(bits == 5 ? (value << 3 | value >> 2) : (value << 2 | value >> 4));
}

// The index counts pixels, not bytes. Any depth other than 32 is read as 16-bit 5-6-5.
void pixelRgb(const FrameImage& image, int32_t index, uint8_t* out)
{
    if (image.bitsPerPixel == 32) {
        const uint32_t p = static_cast<const uint32_t*>(image.pixels)[index];
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
    } else {
        const uint32_t p = static_cast<const uint16_t*>(image.pixels)[index];
        out[0] = expand(p >> 11 & 0x1F, 5);
        out[1] = expand(p >> 5 & 0x3F, 6);
        out[2] = expand(p & 0x1F, 5);
    }
}

#ifndef QUILLANE_NO_PNG
// libpng's failures end the write quietly: the caller says what failed, in
// one line.
[[noreturn]] void stopPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Stands in for libpng's default handler, which prints to stderr.
void ignoreWarning(png_structp, png_const_charp) {}

bool savePng(std::FILE* file, const RgbImage& image, const std::string& arguments)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopPng, ignoreWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // An error in any libpng call below jumps back here with a nonzero value, so this one branch
    // frees both structures. Keep objects with destructors out of the code below, since the jump
    // would skip them.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>(pngArgumentsKeyword);
    text.text = const_cast<char*>(arguments.c_str());
    text.text_length = arguments.size();
    // Must precede png_write_info for the text to be written ahead of the pixels.
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    for (int32_t row = 0; row < image.height; ++row)
        png_write_row(png, image.rgb.data() + static_cast<size_t>(row) * image.width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
#endif

// Rounds to the nearest integer and clamps to a byte; 255 becomes 255.5, which still truncates to
// 255.
uint8_t studio(double value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value + 0.5); }

} // namespace

// With a positive screen size the result is that screen in black with the picture at (x, y),
// clipped on all sides: at x = -3 the picture's column 3 lands in column 0. Otherwise it is the
// picture alone and the position is ignored.
void toRgb(const FrameImage& image, int32_t x, int32_t y, int32_t screenWidth, int32_t screenHeight, RgbImage& out)
{
    // A frame without pixels counts as 0 x 0, leaving a black screen or an empty image.
    const int32_t w = image.pixels ? image.width : 0;
    const int32_t h = image.pixels ? image.height : 0;
    const bool onScreen = screenWidth > 0 && screenHeight > 0;
    out.width = onScreen ? screenWidth : w;
    out.height = onScreen ? screenHeight : h;
    if (!onScreen)
        x = y = 0;
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    for (int32_t row = 0; row < h; ++row) {
        const int32_t outRow = row + y;
        if (outRow < 0 || outRow >= out.height)
            continue;
        for (int32_t column = 0; column < w; ++column) {
            const int32_t outColumn = column + x;
            if (outColumn < 0 || outColumn >= out.width)
                continue;
            pixelRgb(image, row * w + column, &out.rgb[(static_cast<size_t>(outRow) * out.width + outColumn) * 3]);
        }
    }
}

bool writePng(const std::string& path, const RgbImage& image, const std::string& arguments, std::string& error)
{
#ifdef QUILLANE_NO_PNG
    (void)image;
    (void)arguments;
    error = "cannot write " + path + ": this build has no PNG output (use --hash or --y4m)";
    return false;
#else
    OutputFile output;
    if (!openOutputFile(output, path, error))
        return false;
    // Cleared so that an old error is not reported as this one's; libpng can fail without setting
    // errno, and EIO then serves as the reason.
    errno = 0;
    const bool written = savePng(output.file, image, arguments);
    const int reason = errno != 0 ? errno : EIO;
    if (!written) {
        closeOutputFile(output, false, error);
        // Set after closing, so that the write's own failure is what the caller reads.
        error = writeFailure(outputName(output), reason);
        return false;
    }
    return closeOutputFile(output, true, error);
#endif
}

bool openY4m(Y4mWriter& writer, const std::string& path, uint32_t framesPerSecond, std::string& error)
{
    writer.framesPerSecond = framesPerSecond;
    writer.headerWritten = false;
    return openOutputFile(writer.output, path, error);
}

bool writeY4mFrame(Y4mWriter& writer, const RgbImage& image, std::string& error)
{
    std::FILE* file = writer.output.file;
    // The size is written once, from the first picture, so all later pictures must have the same
    // size.
    if (!writer.headerWritten) {
        writer.width = image.width;
        writer.height = image.height;
        writer.headerWritten = true;
        if (std::fprintf(file, "YUV4MPEG2 W%d H%d F%u:1 Ip A1:1 C444\n", writer.width, writer.height,
                         writer.framesPerSecond) < 0) {
            error = writeFailure(outputName(writer.output), errno);
            return false;
        }
    }
    const size_t count = static_cast<size_t>(image.width) * image.height;
    // Three full-size planes one after another, luma first, with no chroma subsampling, as C444 in
    // the header says.
    writer.planes.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const double r = image.rgb[i * 3], g = image.rgb[i * 3 + 1], b = image.rgb[i * 3 + 2];
        // The luma weights add up to 219, so black gives 16 and white 235. Each chroma row's
        // weights add up to 0, so greys give 128.
        writer.planes[i] = studio(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
        writer.planes[count + i] = studio(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
        writer.planes[2 * count + i] = studio(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
    }
    if (std::fputs("FRAME\n", file) < 0 ||
        std::fwrite(writer.planes.data(), 1, writer.planes.size(), file) != writer.planes.size()) {
        error = writeFailure(outputName(writer.output), errno);
        return false;
    }
    return true;
}

bool finishY4m(Y4mWriter& writer, bool keep, std::string& error) { return closeOutputFile(writer.output, keep, error); }
