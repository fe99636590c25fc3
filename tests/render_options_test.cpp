// The renderer's options, parsed in-process: --set takes values as the store
// holds them, without the store's clamping, so that reference runs can use
// any stored value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/render_options.h"

namespace {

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
    EXPECT_EQ(options.settings.Zoom, -31073);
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
    ASSERT_TRUE(parse({"--frames", "0"}, options, error)) << error;
    EXPECT_EQ(options.clockBase, 1000000000u);
    EXPECT_EQ(options.framesPerSecond, 60u);
    EXPECT_FALSE(options.hash);

    ASSERT_TRUE(parse({"--clock", "4294967295", "--fps", "1000000", "--frames", "1"}, options, error)) << error;
    EXPECT_EQ(options.clockBase, 4294967295u);
    EXPECT_EQ(options.framesPerSecond, 1000000u);

    for (std::vector<const char*> bad : {std::vector<const char*>{"--clock", "4294967296", "--frames", "1"},
                                         std::vector<const char*>{"--fps", "1000001", "--frames", "1"},
                                         std::vector<const char*>{"--set", "Zoom=", "--frames", "1"},
                                         std::vector<const char*>{"--set", "Zoom", "--frames", "1"},
                                         std::vector<const char*>{"--set", "Zoom=1 ", "--frames", "1"},
                                         std::vector<const char*>{"--screen", "--frames", "1"}}) {
        RenderOptions rejected;
        error.clear();
        EXPECT_FALSE(parse(bad, rejected, error)) << bad[0] << " " << bad[1];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

} // namespace
