// The renderer's options, parsed in-process: --set takes values as the store
// holds them, without the store's clamping, so that reference runs can use
// any stored value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/render_options.h"

namespace {

// Calls the parser as main would, with the program's name put in front as argument 0. The list is
// taken by value, so the caller's stays as it was. No null pointer follows the last argument, so
// the parser has to go by the count.
bool parse(std::vector<const char*> arguments, RenderOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "quillane-render");
    return parseRenderOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(RenderOptions, SettingsAreTakenAsStoredTexts)
{
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--set", "Zoom=99999", "--set", "on3D=2", "--set", "Res=-1", "--set", "Quality=+7",
                       "--set", "Quality=9", "--frames", "3"},
                      options, error))
        << error;
    // The value wraps to 16 bits: 99999 - 65536 = 34463, which is above 32767, and 34463 - 65536 =
    // -31073.
    EXPECT_EQ(options.settings.Zoom, -31073);
    // The stored flag is 0 or 1, so the 2 given becomes 1.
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
    // Zero frames is a valid count for the parser, unlike a missing one.
    ASSERT_TRUE(parse({"--frames", "0"}, options, error)) << error;
    EXPECT_EQ(options.clockBase, 1000000000u);
    EXPECT_EQ(options.framesPerSecond, 60u);
    EXPECT_FALSE(options.hash);

    // 4294967295 is the largest 32-bit value, and 1000000 the highest rate taken. The list below
    // goes one beyond each.
    ASSERT_TRUE(parse({"--clock", "4294967295", "--fps", "1000000", "--frames", "1"}, options, error)) << error;
    EXPECT_EQ(options.clockBase, 4294967295u);
    EXPECT_EQ(options.framesPerSecond, 1000000u);

    // After the two numbers out of range come an empty value, a setting without "=", a number
    // followed by a space, and --screen with no picture output to apply to. Each list needs at
    // least two entries, since the failure message prints bad[0] and bad[1].
    for (std::vector<const char*> bad : {std::vector<const char*>{"--clock", "4294967296", "--frames", "1"},
                                         std::vector<const char*>{"--fps", "1000001", "--frames", "1"},
                                         std::vector<const char*>{"--set", "Zoom=", "--frames", "1"},
                                         std::vector<const char*>{"--set", "Zoom", "--frames", "1"},
                                         std::vector<const char*>{"--set", "Zoom=1 ", "--frames", "1"},
                                         std::vector<const char*>{"--screen", "--frames", "1"}}) {
        RenderOptions rejected;
        // Cleared for each case, so that a text found afterwards was written by this call and not
        // by the one before.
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
    // The frame number is far beyond 32 bits, so this also holds the option to a wider type. 16384
    // and 1 are the outermost sides accepted.
    ASSERT_TRUE(parse({"--size", "16384x1", "--frame", "1000000000000", "--png", "d"}, options, error)) << error;
    EXPECT_EQ(options.screenWidth, 16384);
    EXPECT_EQ(options.screenHeight, 1);
    EXPECT_EQ(options.frame, 1000000000000u);
    EXPECT_FALSE(options.framesGiven);

    RenderOptions preset;
    ASSERT_TRUE(parse({"--preset", "16", "--hash"}, preset, error)) << error;
    EXPECT_EQ(preset.preset, 16);
    RenderOptions sheet;
    ASSERT_TRUE(parse({"--contact-sheet", "s.png", "--size", "64x48"}, sheet, error)) << error;
    EXPECT_EQ(sheet.contactSheet, "s.png");
    // 0 is a preset of the catalogue, so "none" has to be a value outside it.
    EXPECT_EQ(sheet.preset, -1) << "no preset of its own";
}

// The arguments a PNG carries parse back into the options that drew it.
TEST(RenderOptions, ReproducingArgumentsGiveTheSameRun)
{
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--set", "Zoom=-7", "--set", "on3D=0", "--set", "onColor=9", "--set", "Res=3", "--set",
                       "Quality=32767", "--set", "Brightness=-1", "--set", "LifeTimeOneFig=100", "--set",
                       "IntensityDeformation=0", "--clock", "4294967295", "--fps", "7", "--frames", "9", "--png",
                       "d", "--screen"},
                      options, error))
        << error;
    // Asks for frame 5 of the run on a 1920x1080 screen. The options hold neither number, so both
    // must come back from the text.
    const std::string text = reproducingArguments(options, 1920, 1080, 5);
    std::vector<std::string> words;
    // Splits at single spaces and keeps empty words, so a doubled space would reach the parser as
    // an empty argument and be noticed.
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find(' ', start);
        words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Without this exit, start would become npos + 1, which wraps to 0, and the loop would
        // begin again.
        if (end == std::string::npos)
            break;
    }
    // The text names no output, and --screen is refused without one. Words must be complete before
    // their pointers are taken below, as a growing vector may move its strings.
    words.insert(words.end(), {"--png", "d"});
    std::vector<const char*> arguments;
    for (const std::string& word : words)
        arguments.push_back(word.c_str());
    RenderOptions again;
    ASSERT_TRUE(parse(arguments, again, error)) << error << " in: " << text;
    // Going through settingTable also covers settings that were not named above, which must come
    // back with their defaults.
    for (const SettingInfo& setting : settingTable)
        EXPECT_EQ(settingValueOf(again.settings, setting), settingValueOf(options.settings, setting)) << setting.name;
    EXPECT_EQ(again.clockBase, options.clockBase);
    EXPECT_EQ(again.framesPerSecond, options.framesPerSecond);
    EXPECT_EQ(again.screenWidth, 1920);
    EXPECT_EQ(again.screenHeight, 1080);
    EXPECT_EQ(again.frame, 5u);
    EXPECT_TRUE(again.screen);
}

} // namespace
