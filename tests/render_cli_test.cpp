// quillane-render's command line: faults end with a non-zero exit, one
// message line, and no output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render_process.h"
#include "tests/test_support.h"

#ifdef QUILLANE_RENDER_PATH

namespace {

using RenderCli = RenderScratch;

struct FaultCase {
    const char* name;
    std::vector<std::string> arguments; // "@" stands for the scratch directory
    const char* message;                // part of the one diagnostic line
};

class RenderFault : public RenderCli, public testing::WithParamInterface<FaultCase> {};

TEST_P(RenderFault, ExitsNonZeroWithOneMessageAndNoOutput)
{
    const FaultCase& c = GetParam();
    const auto expand = [this](std::string text) {
        if (const size_t at = text.find('@'); at != std::string::npos)
            text.replace(at, 1, scratch);
        return text;
    };
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments)
        arguments.push_back(expand(a));
    const std::string message = expand(c.message);
    // A regular file where a directory would have to be.
    {
        std::FILE* file = std::fopen((scratch + "/file").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    const RenderOutcome outcome = runRender(arguments, scratch);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_LT(outcome.exitCode, 128) << "ended by a signal";
    EXPECT_EQ(outcome.out, "") << "nothing on standard output";

    const std::vector<std::string> diagnostics = textLines(outcome.err);
    ASSERT_EQ(diagnostics.size(), 1u) << "one line on standard error:\n" << outcome.err;
    EXPECT_EQ(diagnostics[0].rfind("quillane-render: ", 0), 0u) << diagnostics[0];
    EXPECT_NE(diagnostics[0].find(message), std::string::npos) << diagnostics[0];
    // No frames, streams or temporaries are left; at most an empty frame directory.
    for (const std::string& name : directoryEntries(scratch))
        EXPECT_TRUE(name == "file" || name == "frames") << "left behind: " << name;
    EXPECT_TRUE(directoryEntries(scratch + "/frames").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderFault,
    testing::Values(
        FaultCase{"UnknownOption", {"--bogus", "--frames", "2", "--png", "@/frames"}, "unknown option '--bogus'"},
        FaultCase{"MalformedFrames", {"--frames", "2x", "--png", "@/frames"}, "--frames"},
        FaultCase{"NegativeFrames", {"--frames", "-3"}, "--frames"},
        FaultCase{"MalformedSetting", {"--set", "Zoom=8o", "--frames", "2"}, "Zoom"},
        FaultCase{"UnknownSetting", {"--set", "Colour=1", "--frames", "2"}, "Colour"},
        FaultCase{"MalformedClock", {"--clock", "-1", "--frames", "2"}, "--clock"},
        FaultCase{"ZeroFps", {"--fps", "0", "--frames", "2"}, "--fps"},
        FaultCase{"MissingValue", {"--frames"}, "--frames"},
        FaultCase{"MissingFrames", {"--hash", "--png", "@/frames"}, "--frames"},
        FaultCase{"UnwritablePngDirectory", {"--frames", "2", "--png", "@/file/frames"}, "@/file/frames"},
        FaultCase{"UnknownResolution", {"--set", "Res=4", "--frames", "2", "--hash", "--png", "@/frames"},
                  "Direct Draw Init Failed (80070057)"},
        FaultCase{"NegativeResolutionStream", {"--set", "Res=-1", "--frames", "2", "--y4m", "@/out.y4m"}, "Res -1"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(RenderCli, AGoodRunWritesItsFramesAndHashes)
{
    const RenderOutcome outcome =
        runRender({"--set", "Res=0", "--set", "Quality=10", "--frames", "2", "--hash", "--png", scratch + "/frames"}, scratch);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(textLines(outcome.out).size(), 2u);
    EXPECT_EQ(directoryEntries(scratch + "/frames"), (std::vector<std::string>{"frame-000001.png", "frame-000002.png"}));
}

} // namespace

#endif
