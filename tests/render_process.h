// Running quillane-render as a separate process, its standard output and
// error captured.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/test_support.h"

struct RenderOutcome {
    int exitCode = -1; // 128 + the signal when a signal ended it
    std::string out;
    std::string err;
    std::string alsoRead; // what came from RenderStreams::alsoRead
    bool signalSent = false; // RenderStreams::signal was sent before the renderer ended
};

// Where the renderer's standard output goes.
enum class OutputTarget {
    captured,   // a file in scratch, read into out
    path,       // the file or device at outputPath (nothing captured)
    closed,     // no standard output at all
    brokenPipe, // a pipe whose reader is gone, SIGPIPE at its default action
    brokenPipeIgnored, // the same with SIGPIPE ignored, as some shells start programs
    pipe,       // a pipe, read into out while the renderer runs
};
struct RenderStreams {
    OutputTarget out = OutputTarget::captured;
    std::string outputPath;
    // A descriptor (a FIFO's reading end, say) read while the renderer runs;
    // it is made non-blocking and left open.
    int alsoRead = -1;
    // Standard error is a terminal (a pseudo-terminal whose output is read
    // into err) instead of a file.
    bool errorOnTerminal = false;
    // The directory the renderer runs in; empty: the test's own.
    std::string workingDirectory;
    // This signal is sent once an entry of signalDirectory holds ".part" in
    // its name (a temporary is being written); 0: none.
    int signal = 0;
    std::string signalDirectory;
};

// Runs the renderer with the arguments; the captured streams pass through
// files in scratch, which are removed again.
RenderOutcome runRender(const std::vector<std::string>& arguments, const std::string& scratch,
                        const RenderStreams& streams = {});

// The lines of a text, without their line ends.
std::vector<std::string> textLines(const std::string& text);

// An 8-bit RGB picture decoded from a PNG.
struct Rgb {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes; // R, G, B, rows top first
    const uint8_t* at(int32_t column, int32_t row) const { return &bytes[(static_cast<size_t>(row) * width + column) * 3]; }
};

// A PNG that must be 8-bit RGB without alpha, as the renderer promises.
::testing::AssertionResult readPng(const std::string& path, Rgb& out);
// The text of the PNG's tEXt chunk with the keyword; false when it has none.
::testing::AssertionResult readPngText(const std::string& path, const std::string& keyword, std::string& text);

// Words split at spaces.
std::vector<std::string> splitWords(const std::string& text);

// The arguments with every argument "@" made path.
std::vector<std::string> atPath(std::vector<std::string> arguments, const std::string& path);

// A test with a scratch directory of its own, removed afterwards.
class RenderScratch : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillane-render-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        scratch = made;
    }
    void TearDown() override { removeTree(scratch); }
    std::string scratch;
};
