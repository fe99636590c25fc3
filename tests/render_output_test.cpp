// What quillane-render writes: its PNG frames, decoded with libpng, hold the
// very pixels whose hashes it prints (the hash of each frame taken again over
// the picture rebuilt from the PNG's colours); with --screen each frame is
// that picture centred on a black screen of the mode's size; and its y4m
// stream, read back and turned into RGB, shows the same frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/headless/headless.h"
#include "tests/render_process.h"
#include "tests/test_support.h"

#ifdef QUILLANE_RENDER_PATH

namespace {

// A YUV4MPEG2 stream of 4:4:4 frames, turned back into RGB (BT.601, studio
// range), as a player shows it.
struct Y4m {
    // The rate is kept as text, without its leading F, such as "30:1". The frames hold converted
    // RGB and not the planes of the stream.
    int32_t width = 0;
    int32_t height = 0;
    std::string rate;
    std::vector<Rgb> frames;
};

uint8_t toByte(double value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : std::lround(value)); }

::testing::AssertionResult readY4m(const std::string& bytes, Y4m& out)
{
    const size_t headerEnd = bytes.find('\n');
    if (bytes.rfind("YUV4MPEG2 ", 0) != 0 || headerEnd == std::string::npos)
        return ::testing::AssertionFailure() << "no YUV4MPEG2 header";
    std::string chroma;
    // The header's parameters start after "YUV4MPEG2 ", which is ten characters long.
    size_t at = 10;
    while (at < headerEnd) {
        // The last parameter ends at the line end and not at a space. The next space found may
        // then lie in the frame data, or there may be none, and the minimum handles both.
        const size_t end = std::min(bytes.find(' ', at), headerEnd);
        const std::string token = bytes.substr(at, end - at);
        if (token[0] == 'W')
            out.width = std::atoi(token.c_str() + 1);
        else if (token[0] == 'H')
            out.height = std::atoi(token.c_str() + 1);
        else if (token[0] == 'F')
            out.rate = token.substr(1);
        else if (token[0] == 'C')
            chroma = token.substr(1);
        at = end + 1;
    }
    // A header without a C parameter leaves chroma empty and is refused too, so the plane sizes
    // below can rely on 4:4:4.
    if (chroma != "444" || out.width <= 0 || out.height <= 0)
        return ::testing::AssertionFailure() << "header " << bytes.substr(0, headerEnd) << ": not 4:4:4 or no size";
    const size_t count = static_cast<size_t>(out.width) * out.height;
    size_t position = headerEnd + 1;
    while (position < bytes.size()) {
        const size_t lineEnd = bytes.find('\n', position);
        // The line end is tested before the subtraction, which therefore cannot go below zero.
        // Comparing the bytes left with 3 * count keeps the plane pointers within the stream.
        if (bytes.compare(position, 5, "FRAME") != 0 || lineEnd == std::string::npos ||
            bytes.size() - (lineEnd + 1) < 3 * count)
            return ::testing::AssertionFailure() << "frame " << out.frames.size() + 1 << " is cut short or malformed";
        // At 4:4:4 the three planes are of equal size and follow one another, Y first, then Cb and
        // Cr.
        const auto* y = reinterpret_cast<const uint8_t*>(bytes.data() + lineEnd + 1);
        const uint8_t* u = y + count;
        const uint8_t* v = u + count;
        Rgb frame{out.width, out.height, std::vector<uint8_t>(count * 3)};
        for (size_t i = 0; i < count; ++i) {
            // Studio range puts black at 16 and white at 235, and 1.164383 is 255 / 219. With both
            // chroma bytes at 128, a Y of 235 gives 219 * 1.164383, which is 255 in each channel.
            const double luma = 1.164383 * (y[i] - 16), cb = u[i] - 128.0, cr = v[i] - 128.0;
            frame.bytes[i * 3] = toByte(luma + 1.596027 * cr);
            frame.bytes[i * 3 + 1] = toByte(luma - 0.391762 * cb - 0.812968 * cr);
            frame.bytes[i * 3 + 2] = toByte(luma + 2.017232 * cb);
        }
        out.frames.push_back(std::move(frame));
        position = lineEnd + 1 + 3 * count;
    }
    return ::testing::AssertionSuccess();
}

// The picture's bytes in memory as the colours give them: 0x00RRGGBB at 32
// bits; at 16 bits the RGB565 value, whose colours must show each 5- or
// 6-bit channel scaled to 0..255 (to within one step of the exact scaling).
::testing::AssertionResult pictureBytes(const Rgb& rgb, int32_t bitsPerPixel, std::vector<uint8_t>& out)
{
    // Rebuilds the bytes that the renderer hashes. It stops at the first colour that a 16-bit
    // picture could not hold, leaving out partly filled, so the result counts only on success.
    out.clear();
    const size_t count = static_cast<size_t>(rgb.width) * rgb.height;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t r = rgb.bytes[i * 3], g = rgb.bytes[i * 3 + 1], b = rgb.bytes[i * 3 + 2];
        if (bitsPerPixel == 32) {
            // 0x00RRGGBB in little-endian order, with the unused top byte as 0.
            out.insert(out.end(), {b, g, r, 0});
            continue;
        }
        // The top bits give the channel's value back, and the check then tests the scaling. For
        // the 5-bit value 16 the exact colour is 131.6, so 132 passes, while 128, a plain shift,
        // is 3.6 away and fails.
        const uint32_t red = r >> 3, green = g >> 2, blue = b >> 3;
        if (std::fabs(r - red * 255.0 / 31) >= 1 || std::fabs(g - green * 255.0 / 63) >= 1 ||
            std::fabs(b - blue * 255.0 / 31) >= 1)
            return ::testing::AssertionFailure() << "pixel " << i << " (" << int(r) << ", " << int(g) << ", " << int(b)
                                                 << ") is no RGB565 colour";
        const auto value = static_cast<uint16_t>(red << 11 | green << 5 | blue);
        // The low byte comes first: full red is 0xF800 and is stored as 00 F8.
        out.insert(out.end(), {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
    }
    return ::testing::AssertionSuccess();
}

// Sixteen hexadecimal digits with leading zeros, as the renderer prints them; the 17th character
// is the terminator.
std::string hashText(uint64_t hash)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The name starts with a slash so that it can be appended to a directory: frame 1 gives
// "/frame-000001.png".
std::string frameName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
    return name;
}

// The resolution stands apart from the other settings because the test also needs it to look up
// the display mode.
struct OutputCase {
    const char* name;
    int16_t res;
    std::vector<std::string> settings; // --set arguments
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class RenderOutput : public RenderScratch, public testing::WithParamInterface<OutputCase> {};

constexpr int frames = 4;
constexpr const char* framesPerSecond = "30";

// Renders the same frames three times: as pictures with hashes, as screens into files, and as
// screens to standard output. The hashes vouch for the picture PNGs, those for the screen PNGs,
// and both sets of PNGs for their streams.
TEST_P(RenderOutput, FilesHoldTheHashedPixels)
{
    const OutputCase& c = GetParam();
    const DisplayMode mode = displayModeFor(c.res);
    std::vector<std::string> run = {"--set", "Res=" + std::to_string(c.res), "--frames", std::to_string(frames),
                                    "--fps", framesPerSecond};
    for (const std::string& setting : c.settings)
        run.insert(run.end(), {"--set", setting});

    std::vector<std::string> pictures = run;
    pictures.insert(pictures.end(), {"--hash", "--png", scratch + "/pictures", "--y4m", scratch + "/pictures.y4m"});
    const RenderOutcome picturesRun = runRender(pictures, scratch);
    ASSERT_EQ(picturesRun.exitCode, 0) << picturesRun.err;
    std::vector<std::string> screens = run;
    screens.insert(screens.end(), {"--screen", "--png", scratch + "/screens", "--y4m", scratch + "/screens.y4m"});
    const RenderOutcome screensRun = runRender(screens, scratch);
    ASSERT_EQ(screensRun.exitCode, 0) << screensRun.err;
    std::vector<std::string> streamed = screens;
    // Drops the last four arguments, which are --png and --y4m with their paths, and keeps
    // --screen. The number has to follow when the outputs of the screens run change.
    streamed.resize(streamed.size() - 4);
    streamed.insert(streamed.end(), {"--y4m", "-"});
    const RenderOutcome streamedRun = runRender(streamed, scratch);
    ASSERT_EQ(streamedRun.exitCode, 0) << streamedRun.err;

    const std::vector<std::string> hashes = textLines(picturesRun.out);
    ASSERT_EQ(hashes.size(), static_cast<size_t>(frames)) << picturesRun.out;
    Y4m picturesStream, screensStream;
    ASSERT_TRUE(readY4m(readFileBytes(scratch + "/pictures.y4m"), picturesStream));
    ASSERT_TRUE(readY4m(readFileBytes(scratch + "/screens.y4m"), screensStream));
    ASSERT_EQ(picturesStream.frames.size(), static_cast<size_t>(frames));
    ASSERT_EQ(screensStream.frames.size(), static_cast<size_t>(frames));
    EXPECT_EQ(picturesStream.rate, std::string(framesPerSecond) + ":1");
    // Compared byte for byte, so the stream must not depend on where it is written, nor share
    // standard output with other text.
    EXPECT_EQ(streamedRun.out, readFileBytes(scratch + "/screens.y4m")) << "the stream on standard output differs";

    size_t lit = 0, coloured = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Rgb picture, screen;
        ASSERT_TRUE(readPng(scratch + "/pictures" + frameName(frame), picture));
        ASSERT_TRUE(readPng(scratch + "/screens" + frameName(frame), screen));

        // The PNG holds the hashed picture.
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(pictureBytes(picture, mode.bitsPerPixel, bytes));
        // A hash line is the frame's number, a space and the hash, with the numbers starting at 1
        // and the list at 0.
        EXPECT_EQ(hashes[frame - 1], std::to_string(frame) + " " + hashText(fnv1a(bytes.data(), bytes.size())));
        for (size_t i = 0; i < picture.bytes.size(); i += 3) {
            const uint8_t* p = &picture.bytes[i];
            lit += p[0] || p[1] || p[2];
            coloured += p[0] != p[2];
        }

        // The screen: the mode's size, the picture centred, black around it.
        ASSERT_EQ(screen.width, mode.width);
        ASSERT_EQ(screen.height, mode.height);
        // A 400x300 picture on an 800x600 screen starts at column 200 and row 150.
        const int32_t left = (mode.width - picture.width) / 2, top = (mode.height - picture.height) / 2;
        size_t misplaced = 0;
        for (int32_t row = 0; row < screen.height; ++row) {
            for (int32_t column = 0; column < screen.width; ++column) {
                const int32_t x = column - left, y = row - top;
                const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
                static const uint8_t black[3] = {0, 0, 0};
                // Reads the picture only where the position is inside it. Counting the wrong
                // pixels gives one failure per frame instead of one per pixel.
                misplaced += std::memcmp(screen.at(column, row), inside ? picture.at(x, y) : black, 3) != 0;
            }
        }
        EXPECT_EQ(misplaced, 0u) << "screen pixels that are not the centred picture on black";

        // The streams show the same frames, to within the rounding of 8-bit YUV.
        const std::pair<const Rgb*, const Rgb*> pairs[] = {{&picture, &picturesStream.frames[frame - 1]},
                                                           {&screen, &screensStream.frames[frame - 1]}};
        for (const auto& [png, video] : pairs) {
            // The sizes must agree before the bytes are compared, as the loop takes its length
            // from the PNG and indexes both buffers.
            ASSERT_EQ(video->width, png->width);
            ASSERT_EQ(video->height, png->height);
            int worst = 0;
            for (size_t i = 0; i < png->bytes.size(); ++i)
                worst = std::max(worst, std::abs(int(png->bytes[i]) - int(video->bytes[i])));
            EXPECT_LE(worst, 2) << "largest difference of a colour channel between the PNG and the y4m frame";
        }
    }
    // Points were drawn, and in colour where the mode has colour: a swap of
    // red and blue would show.
    EXPECT_GT(lit, 0u);
    if (mode.bitsPerPixel == 32) {
        EXPECT_GT(coloured, 0u);
    }
}

// The cases cover both pixel depths, with the picture at its default zoom and shrunk to 50 and 60
// percent, so that the centring is tested with a border around it.
INSTANTIATE_TEST_SUITE_P(
    Modes, RenderOutput,
    testing::Values(OutputCase{"Colour320x240", 0, {"onColor=1", "Quality=20"}},
                    OutputCase{"Colour800x600Unlit", 2, {"onColor=1", "on3D=0", "Zoom=50", "Quality=10"}},
                    OutputCase{"Lit640x480x16", 3, {"Zoom=60", "Quality=20"}}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

} // namespace

#endif
