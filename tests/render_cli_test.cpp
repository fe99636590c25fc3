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

// A command line that must fail, and what its message must say. An "@" is replaced in the
// arguments and in message alike, so a fault about a path is looked for with the real path in it.
// The name becomes part of the test's name, so it must be unique within the suite and made of
// letters, digits and underscores only.
struct FaultCase {
    const char* name;
    std::vector<std::string> arguments; // "@" stands for the scratch directory
    const char* message;                // part of the one diagnostic line
};

// The scratch fixture is already a testing::Test, as TEST_F needs, so only the parameter interface
// is added. TestWithParam would bring in a second testing::Test base and make the test's own calls
// ambiguous.
class RenderFault : public RenderCli, public testing::WithParamInterface<FaultCase> {};

TEST_P(RenderFault, ExitsNonZeroWithOneMessageAndNoOutput)
{
    const FaultCase& c = GetParam();
    // Replaces only the first "@" of a text; a row with two would keep the second. The text is
    // taken by value, so the row itself stays as written. "@/file/frames" becomes the scratch path
    // followed by "/file/frames", and a text without "@" comes back unchanged.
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
        // Made for every case, not just for those that name it, which is why the check for
        // leftovers below lets "file" pass. A path such as "@/file/a/b" runs through it, and no
        // directory can be made below a regular file.
        std::FILE* file = std::fopen((scratch + "/file").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    // The file must be in place before this call, or the cases with a path below it would find a
    // place they can create.
    const RenderOutcome outcome = runRender(arguments, scratch);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "") << "nothing on standard output";

    const std::vector<std::string> diagnostics = textLines(outcome.err);
    // An assertion and not an expectation, because the lines below read diagnostics[0], which an
    // empty list does not have.
    ASSERT_EQ(diagnostics.size(), 1u) << "one line on standard error:\n" << outcome.err;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix: 0 when it is there, npos otherwise.
    EXPECT_EQ(diagnostics[0].rfind("quillane-render: ", 0), 0u) << diagnostics[0];
    EXPECT_NE(diagnostics[0].find(message), std::string::npos) << diagnostics[0];
    // No frames, streams or temporaries are left; at most an empty frame directory.
    for (const std::string& name : directoryEntries(scratch))
        EXPECT_TRUE(name == "file" || name == "frames") << "left behind: " << name;
    // Cases such as ZeroFps name no frame directory at all, so this counts on directoryEntries
    // giving an empty list for a directory that does not exist.
    EXPECT_TRUE(directoryEntries(scratch + "/frames").empty());
}

// Several rows sit just past a limit. A 3277x2458 screen holds 3277x2457 of the mode's 4:3 shape
// (2457.75 cut off), and 500 % of that is 16385x12285, one past 16384. Zoom 20480 on 320 gives
// 65536, which 16 bits would keep as 0, and 200 % of 16384 gives 32768, which they would keep as a
// negative number. The line end rows expect the newline written out as \x0A, since a raw one would
// split the message in two. A new row needs a message part that only its own fault produces.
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
        FaultCase{"NegativeResolutionStream", {"--set", "Res=-1", "--frames", "2", "--y4m", "@/out.y4m"}, "Res -1"},
        FaultCase{"NegativeZoomPng", {"--set", "Zoom=-50", "--frames", "2", "--png", "@/frames"}, "a side of 0 or less"},
        // Sides past 16 bits, told as they would be, not as 16 bits would keep them.
        FaultCase{"ZoomWrappingToZeroStream",
                  {"--set", "Zoom=20480", "--set", "Res=0", "--frames", "2", "--y4m", "@/out.y4m"},
                  "65536x49152 pixels (Zoom 20480 % of 320x240): more than 16384 a side"},
        FaultCase{"ZeroZoomHashes", {"--set", "Zoom=0", "--frames", "2", "--hash"}, "a side of 0 or less"},
        FaultCase{"SizeWrappingNegative", {"--size", "16384x12288", "--set", "Zoom=200", "--frame", "1", "--hash"},
                  "32768x24576 pixels (Zoom 200 % of 16384x12288): more than 16384 a side"},
        FaultCase{"PictureOnePastTheLimit", {"--size", "3277x2458", "--set", "Zoom=500", "--preset", "0", "--hash"},
                  "16385x12285 pixels (Zoom 500 % of 3277x2457, the mode's shape in 3277x2458): more than 16384"},
        FaultCase{"PictureBeyondTheLimit",
                  {"--set", "Zoom=10000", "--set", "Res=0", "--frames", "1", "--png", "@/frames"},
                  "32000x24000 pixels (Zoom 10000 % of 320x240): more than 16384 a side"},
        FaultCase{"SizedPictureBeyondTheLimit", {"--size", "16384x12288", "--set", "Zoom=101", "--preset", "0"},
                  "more than 16384 a side"},
        FaultCase{"SizeBeyondTheLimit", {"--size", "16385x100", "--frames", "1"}, "--size: '16385x100'"},
        FaultCase{"SizeWithoutHeight", {"--size", "640x", "--frames", "1"}, "--size"},
        FaultCase{"SizeOfNothing", {"--size", "0x480", "--frames", "1"}, "--size"},
        FaultCase{"SizeWithCapital", {"--size", "640X480", "--frames", "1"}, "--size"},
        FaultCase{"FrameZero", {"--frame", "0", "--hash"}, "--frame"},
        FaultCase{"PresetBeyondTheCatalogue", {"--preset", "17", "--hash"}, "from 0 to 16"},
        FaultCase{"FrameAndFrames", {"--frame", "3", "--frames", "3", "--hash"}, "exclude each other"},
        FaultCase{"PresetAndFrame", {"--preset", "3", "--frame", "3", "--hash"}, "exclude each other"},
        FaultCase{"SheetWithHashes", {"--contact-sheet", "@/sheet.png", "--hash"}, "--contact-sheet"},
        FaultCase{"SheetBeyondTheLimit", {"--size", "3000x200", "--contact-sheet", "@/sheet.png"},
                  "18000x600"},
        FaultCase{"SheetOfUnknownResolution", {"--set", "Res=7", "--contact-sheet", "@/sheet.png"}, "Res 7"},
        FaultCase{"LineEndInAnOption", {"--bo\ngus", "--frames", "1"}, "unknown option '--bo\\x0Agus'"},
        FaultCase{"LineEndInADirectory", {"--frames", "1", "--png", "@/file/a\nb"}, "@/file/a\\x0Ab"},
        FaultCase{"EmptyStreamName", {"--frames", "1", "--y4m", ""}, "--y4m needs"},
        FaultCase{"HashesInsideAStreamOnStandardOutput", {"--frames", "2", "--hash", "--y4m", "-"},
                  "--hash and --y4m - would both write to standard output"},
        FaultCase{"StreamOfNoFrames", {"--frames", "0", "--y4m", "@/out.y4m"}, "at least one frame"},
        FaultCase{"PngDirectoryBelowAFile", {"--frames", "1", "--png", "@/file/a/b"}, "@/file/a/b"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(RenderCli, APngDirectoryIsMadeWithTheDirectoriesAboveIt)
{
    // Neither a, b nor c exists yet, so all three have to be made. The doubled and the trailing
    // slash must not count as directories of their own: the listing below is read from the plain
    // a/b/c.
    const std::string directory = scratch + "/a/b//c/";
    const RenderOutcome outcome = runRender({"--set", "Res=0", "--set", "Quality=10", "--frames", "1", "--png", directory}, scratch);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(directoryEntries(scratch + "/a/b/c"), std::vector<std::string>{"frame-000001.png"});
}

// A command line that must be answered and not run. Only the beginning of standard output is
// compared, so the help text may grow after its usage line without touching these rows.
struct AnswerCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* start; // what standard output starts with
};

class RenderAnswer : public RenderCli, public testing::WithParamInterface<AnswerCase> {};

// --help and --version answer wherever they stand, whatever else is there,
// and draw nothing.
TEST_P(RenderAnswer, IsAllThatIsDone)
{
    // The path given for "@" lies inside the scratch directory, so a frame directory made there by
    // mistake would show up in the listing at the end.
    const RenderOutcome outcome = runRender(atPath(GetParam().arguments, scratch + "/frames"), scratch);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // Must hold for HelpAfterAFault too: the same "--bogus" that ends a run with exit code 2 in
    // the fault cases gives neither a message nor a failure once --help is present.
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out.rfind(GetParam().start, 0), 0u) << outcome.out;
    EXPECT_EQ(directoryEntries(scratch), std::vector<std::string>{}) << "something was drawn";
}

// QUILLANE_VERSION is joined to its neighbours as adjacent string literals, so it has to be
// defined as a quoted string. The newline right behind it makes the check fail if anything else
// follows the version on that line.
INSTANTIATE_TEST_SUITE_P(
    Answers, RenderAnswer,
    testing::Values(AnswerCase{"HelpAlone", {"--help"}, "usage: quillane-render "},
                    AnswerCase{"ShortHelpAfterARun", {"--frames", "2", "--png", "@", "-h"}, "usage: quillane-render "},
                    AnswerCase{"HelpAfterAFault", {"--frames", "2", "--bogus", "--help"}, "usage: quillane-render "},
                    AnswerCase{"Version", {"--version"}, "quillane-render " QUILLANE_VERSION "\n"},
                    AnswerCase{"VersionBeforeARun", {"--version", "--frames", "3", "--hash"}, "quillane-render " QUILLANE_VERSION "\n"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// The parts in shown are looked for only when terminal is true, so the rows that run elsewhere
// leave the list empty.
struct ProgressCase {
    const char* name;
    std::vector<std::string> arguments; // a run of a few seconds
    bool terminal;                      // standard error is a terminal
    std::vector<std::string> shown;     // parts of the progress line
};

class RenderProgressShown : public RenderCli, public testing::WithParamInterface<ProgressCase> {};

// On a terminal a long run says what it has done and what is left, on one
// line that it takes away at the end; elsewhere it says nothing. Either way
// the hashes are the run's.
TEST_P(RenderProgressShown, OnATerminalAlone)
{
    const ProgressCase& c = GetParam();
    RenderStreams streams;
    streams.errorOnTerminal = c.terminal;
    const RenderOutcome outcome = runRender(atPath(c.arguments, scratch + "/frames"), scratch, streams);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // Allows lower-case hexadecimal digits, spaces and line ends. Empty output passes as well,
    // which the poster case needs because it asks for no hashes.
    EXPECT_EQ(outcome.out.find_first_not_of("0123456789abcdef \n"), std::string::npos) << "only hashes";
    if (!c.terminal) {
        EXPECT_EQ(outcome.err, "");
        return;
    }
    // Each part may stand anywhere in what was written, in any order, because the line is
    // rewritten many times and the figures between the parts vary.
    for (const std::string& part : c.shown)
        EXPECT_NE(outcome.err.find(part), std::string::npos) << part << " not in: " << outcome.err;
    EXPECT_NE(outcome.err.find("left"), std::string::npos) << "no estimate in: " << outcome.err;
    // A carriage return goes back to the first column and the escape sequence erases from there to
    // the end of the line.
    const std::string cleared = "\r\x1b[K";
    // Without this, a shorter text would make the unsigned subtraction below wrap round and substr
    // throw instead of the test failing with its message.
    ASSERT_GE(outcome.err.size(), cleared.size());
    EXPECT_EQ(outcome.err.substr(outcome.err.size() - cleared.size()), cleared) << "the line is left: " << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), std::string::npos) << "more than one line: " << outcome.err;
}

// With --frame 60000000 only that one frame is drawn, so 59999999 are skipped and "then 1 frame to
// draw" is left. The leading \r in the expected parts checks that the line starts over in the
// first column. The counts are large so that the run lasts; with much smaller ones it could end
// before any progress is due.
INSTANTIATE_TEST_SUITE_P(
    Runs, RenderProgressShown,
    testing::Values(ProgressCase{"SkippedFramesOnATerminal", {"--frame", "60000000", "--hash"}, true,
                                 {"\rframes skipped: ", " of 59999999", "then 1 frame to draw"}},
                    ProgressCase{"SkippedFramesElsewhere", {"--frame", "60000000", "--hash"}, false, {}},
                    ProgressCase{"DrawnFramesOnATerminal", {"--set", "Quality=2000", "--frames", "1500", "--hash"}, true,
                                 {"\rframes drawn: ", " of 1500"}},
                    ProgressCase{"DrawnFramesElsewhere", {"--set", "Quality=2000", "--frames", "1500", "--hash"}, false, {}},
                    ProgressCase{"PosterPointsOnATerminal",
                                 {"--preset", "2", "--poster", "--points", "300000000", "--png", "@"}, true,
                                 {"\rpoints plotted: ", " of 300000000", "then tone mapping"}}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

TEST_F(RenderCli, AGoodRunWritesItsFramesAndHashes)
{
    const RenderOutcome outcome =
        runRender({"--set", "Res=0", "--set", "Quality=10", "--frames", "2", "--hash", "--png", scratch + "/frames"}, scratch);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // One line of hashes for each of the two frames. Hashes and PNG files go together because only
    // the hashes use standard output.
    EXPECT_EQ(textLines(outcome.out).size(), 2u);
    // The inner parentheses are needed: the preprocessor would otherwise take the comma between
    // the two names as the start of another macro argument. The whole listing is compared, so a
    // leftover temporary file fails the test too.
    EXPECT_EQ(directoryEntries(scratch + "/frames"), (std::vector<std::string>{"frame-000001.png", "frame-000002.png"}));
}

} // namespace

#endif
