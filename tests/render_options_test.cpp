// The renderer's options, parsed in-process: --set takes values as the store
// holds them, without the store's clamping, so that reference runs can use
// any stored value.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/render_options.h"

namespace {

// Puts the program's name in front, as main would receive it, and hands everything to the parser.
// The vector is a copy, so the caller's list is not changed. Nothing is reset here: a caller that
// passes the same options twice hands the parser what the first call left in them.
bool parse(std::vector<const char*> arguments, RenderOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "quillane-render");
    return parseRenderOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(RenderOptions, SettingsAreTakenAsStoredTexts)
{
    RenderOptions options;
    std::string error;
    // "+7" has to be accepted although 9 replaces it, since one malformed value would fail the
    // whole command line.
    ASSERT_TRUE(parse({"--set", "Zoom=99999", "--set", "on3D=2", "--set", "Res=-1", "--set", "Quality=+7",
                       "--set", "Quality=9", "--frames", "3"},
                      options, error))
        << error;
    // The value is cut to 16 bits, not clamped: 99999 - 65536 = 34463, which is above 32767 and so
    // reads as 34463 - 65536 = -31073.
    EXPECT_EQ(options.settings.Zoom, -31073);
    // A switch keeps only whether the number was zero, so 2 is held as 1.
    EXPECT_EQ(options.settings.on3D, 1);
    EXPECT_EQ(options.settings.Res, -1);
    EXPECT_EQ(options.settings.Quality, 9) << "the last --set wins";
    EXPECT_EQ(options.settings.LifeTimeOneFig, 300) << "the others keep their defaults";
    EXPECT_EQ(options.frames, 3u);
}

TEST(RenderOptions, DefaultsAndLimits)
{
    RenderOptions options;
    std::string error;
    // A count of 0 is fine here, where no output is named. The command line tests refuse it
    // together with --y4m, as a stream needs at least one frame.
    ASSERT_TRUE(parse({"--frames", "0"}, options, error)) << error;
    EXPECT_EQ(options.clockBase, 1000000000u);
    EXPECT_EQ(options.framesPerSecond, 60u);
    EXPECT_FALSE(options.hash);

    // The largest values taken: 4294967295 is the last number 32 bits hold. The list below begins
    // with one more than each of the two.
    ASSERT_TRUE(parse({"--clock", "4294967295", "--fps", "1000000", "--frames", "1"}, options, error)) << error;
    EXPECT_EQ(options.clockBase, 4294967295u);
    EXPECT_EQ(options.framesPerSecond, 1000000u);

    // Besides the two numbers past their limits, these are an empty value, a missing "=", a space
    // after the number, and --screen with no --png beside it. Each list needs at least two
    // arguments, because the failure message prints the first two.
    for (std::vector<const char*> bad : {std::vector<const char*>{"--clock", "4294967296", "--frames", "1"},
                                         std::vector<const char*>{"--fps", "1000001", "--frames", "1"},
                                         std::vector<const char*>{"--set", "Zoom=", "--frames", "1"},
                                         std::vector<const char*>{"--set", "Zoom", "--frames", "1"},
                                         std::vector<const char*>{"--set", "Zoom=1 ", "--frames", "1"},
                                         std::vector<const char*>{"--screen", "--frames", "1"}}) {
        RenderOptions rejected;
        // Cleared for each list, or the message of the one before could satisfy the check that a
        // message was given.
        error.clear();
        EXPECT_FALSE(parse(bad, rejected, error)) << bad[0] << " " << bad[1];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(RenderOptions, StillsAndScreens)
{
    RenderOptions options;
    std::string error;
    // Takes both ends of a side's range, 16384 and 1, in one size. The frame number needs more
    // than 32 bits, so a narrower type anywhere on its way would show here.
    ASSERT_TRUE(parse({"--size", "16384x1", "--frame", "1000000000000", "--png", "d"}, options, error)) << error;
    EXPECT_EQ(options.screenWidth, 16384);
    EXPECT_EQ(options.screenHeight, 1);
    EXPECT_EQ(options.frame, 1000000000000u);
    // --frame names a single picture and must not be mistaken for --frames, which it excludes.
    EXPECT_FALSE(options.framesGiven);

    // --preset and --frame exclude each other, so every kind of still is parsed into options of
    // its own.
    RenderOptions preset;
    ASSERT_TRUE(parse({"--preset", "16", "--hash"}, preset, error)) << error;
    EXPECT_EQ(preset.preset, 16);
    RenderOptions sheet;
    ASSERT_TRUE(parse({"--contact-sheet", "s.png", "--size", "64x48"}, sheet, error)) << error;
    EXPECT_EQ(sheet.contactSheet, "s.png");
    // Presets count from 0, so "none" has to be -1; 0 would name the first one.
    EXPECT_EQ(sheet.preset, -1) << "no preset of its own";
}

// The arguments a PNG carries parse back into the options that drew it.
TEST(RenderOptions, ReproducingArgumentsGiveTheSameRun)
{
    RenderOptions options;
    std::string error;
    // The lifetime, the clock and the rate differ from their defaults of 300, 1000000000 and 60. A
    // text that left one of them out would parse to the default and fail below.
    ASSERT_TRUE(parse({"--set", "Zoom=-7", "--set", "on3D=0", "--set", "onColor=9", "--set", "Res=3", "--set",
                       "Quality=32767", "--set", "Brightness=-1", "--set", "LifeTimeOneFig=100", "--set",
                       "IntensityDeformation=0", "--clock", "4294967295", "--fps", "7", "--frames", "9", "--png",
                       "d", "--screen"},
                      options, error))
        << error;
    // The size and the frame come from this call, not from the options, which hold --frames 9 and
    // no size. The text must therefore name 1920x1080 and frame 5.
    const std::string text = reproducingArguments(options, 1920, 1080, 5);
    std::vector<std::string> words;
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find(' ', start);
        words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Has to leave before the loop's step: npos + 1 wraps to 0 and would start again at the
        // first word, without end.
        if (end == std::string::npos)
            break;
    }
    // The output is named again here, since DefaultsAndLimits shows --screen being refused without
    // a --png.
    words.insert(words.end(), {"--png", "d"});
    std::vector<const char*> arguments;
    // These pointers lead into the strings in words, so words must not change until the parse is
    // done.
    for (const std::string& word : words)
        arguments.push_back(word.c_str());
    RenderOptions again;
    ASSERT_TRUE(parse(arguments, again, error)) << error << " in: " << text;
    // Goes through the whole table, so a new setting is compared without a change here. It proves
    // something only if the arguments above also give it a value other than its default.
    for (const SettingInfo& setting : settingTable)
        EXPECT_EQ(settingValueOf(again.settings, setting), settingValueOf(options.settings, setting)) << setting.name;
    EXPECT_EQ(again.clockBase, options.clockBase);
    EXPECT_EQ(again.framesPerSecond, options.framesPerSecond);
    EXPECT_EQ(again.screenWidth, 1920);
    EXPECT_EQ(again.screenHeight, 1080);
    EXPECT_EQ(again.frame, 5u);
    EXPECT_TRUE(again.screen);
}

TEST(RenderOptions, HelpAndVersionAreTakenWhereverTheyStandButNotAsValues)
{
    RenderOptions options;
    std::string error;
    // "x" is no frame count and "--bogus" no option, yet the parse succeeds because --help is
    // among the arguments.
    ASSERT_TRUE(parse({"--frames", "x", "--help", "--bogus"}, options, error)) << error;
    EXPECT_TRUE(options.help);
    RenderOptions version;
    ASSERT_TRUE(parse({"--frame", "0", "--version"}, version, error)) << error;
    EXPECT_TRUE(version.version);
    EXPECT_FALSE(version.help);
    RenderOptions directory;
    // An option that takes a value takes the next word whatever it looks like, so here --help is a
    // directory and --version a file.
    ASSERT_TRUE(parse({"--png", "--help", "--y4m", "--version", "--frames", "1"}, directory, error)) << error;
    EXPECT_FALSE(directory.help || directory.version);
    EXPECT_EQ(directory.pngDirectory, "--help");
    EXPECT_EQ(directory.y4mFile, "--version");
}

// A screen and a Zoom, with the message they must lead to. A drawn picture has an empty text as
// its fault, never a null pointer, because the test reads its first character.
struct LimitCase {
    const char* name;
    int16_t zoom;
    int32_t width, height; // the mode's own screen of that size (no --size)
    const char* fault;     // part of the message; empty: drawn
};

class RenderPictureLimit : public testing::TestWithParam<LimitCase> {};

// Both sides of each limit: 0 and 1, 16384 and 16385, as the sides would be
// and not as 16 bits keep them.
TEST_P(RenderPictureLimit, IsRefusedPastEitherEnd)
{
    RenderOptions options;
    // Set directly, without the parser, so a row can use any value that 16 bits hold.
    options.settings.Zoom = GetParam().zoom;
    const std::string fault = pictureFault(options, GetParam().width, GetParam().height);
    if (*GetParam().fault == '\0') {
        EXPECT_EQ(fault, "");
    } else {
        EXPECT_NE(fault.find(GetParam().fault), std::string::npos) << fault;
    }
}

// Sides are cut to whole pixels after zooming: 10 % of 9 is 0.9 and becomes 0, while 10 % of 10 is
// 1 and is drawn. Zoom 32767 on 320x240 gives 104854x78640, and 200 % of 8193 is 16386, where 8192
// lands exactly on 16384.
INSTANTIATE_TEST_SUITE_P(
    Limits, RenderPictureLimit,
    testing::Values(LimitCase{"WidestDrawn", 100, 16384, 2, ""}, LimitCase{"TallestDrawn", 100, 2, 16384, ""},
                    LimitCase{"OnePastInWidth", 100, 16385, 2, "16385x2 pixels (Zoom 100 % of 16385x2): more than 16384"},
                    LimitCase{"OnePastInHeight", 100, 2, 16385, "2x16385 pixels"},
                    LimitCase{"ZoomedToTheLimit", 200, 8192, 6144, ""},
                    LimitCase{"ZoomedPastTheLimit", 200, 8193, 6144, "16386x12288"},
                    LimitCase{"SmallestDrawn", 10, 10, 10, ""}, LimitCase{"ZoomedToNothing", 10, 9, 10, "0x1 pixels"},
                    LimitCase{"PastSixteenBits", 32767, 320, 240, "104854x78640 pixels"},
                    LimitCase{"NegativeZoom", -10, 640, 480, "-64x-48 pixels"}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// On a screen of another shape the picture is Zoom % of the largest area of
// the mode's shape the screen holds; of the mode's shape, Zoom % of it all.
TEST(RenderOptions, APictureOnAScreenOfItsOwnKeepsTheModesShape)
{
    RenderOptions mode;
    // A width of 0 stands for "no shape", and shapedArea then returns the screen as it is, as the
    // end of this test checks.
    EXPECT_EQ(renderPictureShape(mode).width, 0) << "the mode's own screen needs no shape";
    RenderOptions sized;
    std::string error;
    ASSERT_TRUE(parse({"--size", "5120x1440", "--set", "Res=2", "--frame", "1", "--hash"}, sized, error)) << error;
    const PictureShape shape = renderPictureShape(sized);
    EXPECT_EQ(shape.width, 800);
    EXPECT_EQ(shape.height, 600);
    struct Screen {
        int32_t width, height, areaWidth, areaHeight;
    };
    // The side that runs out first decides. On 5120x1440 it is the height: 1440 * 800 / 600 =
    // 1920. On 1080x1920 it is the width: 1080 * 600 / 800 = 810. Fractions are dropped, so
    // 1x16384 gets a height of 0 (from 0.75) and 16384x1 a width of 1 (from 1.33).
    for (const Screen& s : {Screen{5120, 1440, 1920, 1440}, Screen{1080, 1920, 1080, 810}, Screen{640, 480, 640, 480},
                            Screen{1920, 1080, 1440, 1080}, Screen{1, 16384, 1, 0}, Screen{16384, 1, 1, 1}}) {
        const ScreenArea area = shapedArea(s.width, s.height, shape);
        EXPECT_EQ(area.width, s.areaWidth) << s.width << "x" << s.height;
        EXPECT_EQ(area.height, s.areaHeight) << s.width << "x" << s.height;
    }
    const ScreenArea own = shapedArea(5120, 1440, PictureShape{});
    EXPECT_EQ(own.width, 5120);
    EXPECT_EQ(own.height, 1440);
}

TEST(RenderOptions, TheContactSheetsArgumentsNameItsFile)
{
    // Only the part after the last slash is kept. A name with a space would fall apart when the
    // text is split into words, and "dir/" leaves no name at all, so both get contact-sheet.png
    // instead.
    for (const auto& [path, name] : {std::pair<const char*, const char*>{"/tmp/x/sheet.png", "sheet.png"},
                                     {"sheet.png", "sheet.png"},
                                     {"dir/a sheet.png", "contact-sheet.png"},
                                     {"dir/", "contact-sheet.png"}}) {
        RenderOptions options;
        options.contactSheet = path;
        const std::string text = reproducingArguments(options, 64, 48, 0);
        const std::string tail = std::string(" --contact-sheet ") + name;
        // Keeps the subtraction below from wrapping round, and asks for at least something in
        // front of the file's name.
        ASSERT_GT(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
}

} // namespace
