// Running quillane-render as a separate process, its standard output and
// error captured.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/test_support.h"

struct RenderOutcome {
    int exitCode = -1; // 128 + the signal when a signal ended it
    std::string out;
    std::string err;
};

// Runs the renderer with the arguments; the captured streams pass through
// files in scratch, which are removed again.
RenderOutcome runRender(const std::vector<std::string>& arguments, const std::string& scratch);

// The lines of a text, without their line ends.
std::vector<std::string> textLines(const std::string& text);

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
