// Stills, wallpapers and the contact sheet: a screen of any size shows the
// frames of the mode's own screen, each picture Zoom % of it; --frame draws
// one frame of the run, --preset one preset undeformed; every PNG carries
// the arguments that make it again; the contact sheet holds the seventeen
// presets, each labelled.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/figure.h"
#include "core/plot.h"
#include "core/settings.h"
#include "tests/render_process.h"
#include "tests/test_support.h"
#include "tools/contact_sheet.h"
#include "tools/image_output.h"

#ifdef QUILLANE_RENDER_PATH

namespace {

using RenderStill = RenderScratch;

// Each case table keeps a run as one readable string, and this splits it into the argument list
// that runRender takes.
std::vector<std::string> words(const char* text) { return splitWords(text); }

// Builds the line that --hash is expected to print for a frame: the number in decimal, a space,
// then the hash as sixteen hex digits padded with zeros. Frame 1 with hash 0xab gives "1
// 00000000000000ab". There is no newline in it, so the callers add one before they compare it with
// a whole output.
std::string hashLine(uint64_t frame, uint64_t hash)
{
    // The longest line is 20 digits, a space, 16 hex digits and the NUL, 38 bytes, so nothing is
    // cut off.
    char line[48];
    std::snprintf(line, sizeof line, "%llu %016llx", static_cast<unsigned long long>(frame),
                  static_cast<unsigned long long>(hash));
    return line;
}

// The two strings must agree in everything that changes a frame except the way the screen is
// chosen, because their hashes are compared line by line.
struct SameFramesCase {
    const char* name;
    const char* sized; // a run on a screen given with --size
    const char* mode;  // the same run on the mode's own screen
};

class RenderSameFrames : public RenderScratch, public testing::WithParamInterface<SameFramesCase> {};

// Through a deformation, a whole morph into the next figure and on.
TEST_P(RenderSameFrames, AsTheModesScreen)
{
    const RenderOutcome sized = runRender(words(GetParam().sized), scratch);
    const RenderOutcome mode = runRender(words(GetParam().mode), scratch);
    ASSERT_EQ(sized.exitCode, 0) << sized.err;
    ASSERT_EQ(mode.exitCode, 0) << mode.err;
    // One line for each frame. The count is checked as well as the equality, since two runs that
    // both printed too little would still be equal.
    EXPECT_EQ(textLines(mode.out).size(), 400u);
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not 400 lines
    // twice over.
    EXPECT_TRUE(sized.out == mode.out) << "the frames differ";
}

// Res indexes the list of modes: 0 is 320x240, 1 the default 640x480, 2 is 800x600, all at 32
// bits, and 3 is 640x480 at 16 bits. The second case therefore sets the 800x600 mode and shrinks
// it to the size of mode 0. The third keeps Res=3 on both sides, because --size gives only a width
// and a height and the depth still has to come from the mode.
INSTANTIATE_TEST_SUITE_P(
    Screens, RenderSameFrames,
    testing::Values(SameFramesCase{"ItsOwnSize", "--size 640x480 --frames 400 --hash", "--frames 400 --hash"},
                    SameFramesCase{"AnotherModesSize", "--set Res=2 --size 320x240 --frames 400 --hash",
                                   "--set Res=0 --frames 400 --hash"},
                    SameFramesCase{"SixteenBitsInColour",
                                   "--set Res=3 --set onColor=1 --clock 7 --size 640x480 --frames 400 --hash",
                                   "--set Res=3 --set onColor=1 --clock 7 --frames 400 --hash"}),
    [](const testing::TestParamInfo<SameFramesCase>& info) { return std::string(info.param.name); });

// Makes one run of 200 frames, then asks for single frames in runs of their own and looks each up
// in the long run's output. A single frame thus has to carry whatever deformation and morph the
// frames before it would have built up.
TEST_F(RenderStill, OneFrameIsThatFrameOfTheRun)
{
    // The second screen cuts LifeTimeOneFig from its default 300 to 100, which brings the change
    // of figure inside the 200 frames.
    for (const char* screen : {"", "--size 1280x720 --set onColor=1 --set LifeTimeOneFig=100"}) {
        SCOPED_TRACE(screen);
        std::vector<std::string> run = words(screen);
        run.insert(run.end(), {"--frames", "200", "--hash"});
        const RenderOutcome whole = runRender(run, scratch);
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        const std::vector<std::string> lines = textLines(whole.out);
        // An ASSERT, since the loop below indexes up to lines[199] and a shorter output would be
        // read past its end.
        ASSERT_EQ(lines.size(), 200u);
        // The first, a deformed one, one mid-morph and the last.
        for (int frame : {1, 2, 103, 140, 200}) {
            std::vector<std::string> one = words(screen);
            one.insert(one.end(), {"--frame", std::to_string(frame), "--hash"});
            const RenderOutcome still = runRender(one, scratch);
            ASSERT_EQ(still.exitCode, 0) << still.err;
            // Frames count from 1 and the vector from 0, so frame 103 is lines[102]. The whole
            // output is compared, so a still that printed any further line would fail too.
            EXPECT_EQ(still.out, lines[frame - 1] + "\n") << "frame " << frame;
        }
    }
}

// Each preset as the plain passes draw its figure, Zoom % of the screen.
TEST_F(RenderStill, APresetIsItsFigureUndeformed)
{
    // Default settings and default signs, to match runs that are given no --set.
    const Settings settings;
    const ColourSigns grey;
    for (int preset = 0; preset < presetCount; ++preset) {
        const RenderOutcome still = runRender({"--preset", std::to_string(preset), "--hash"}, scratch);
        ASSERT_EQ(still.exitCode, 0) << still.err;
        // The default Zoom of 80 on the default 640x480 screen gives 640 * 80 / 100 = 512 by 480 *
        // 80 / 100 = 384. A preset is a run of a single frame, hence the frame number 1 for every
        // preset.
        EXPECT_EQ(still.out, hashLine(1, renderedFigureHash(FigurePresets[preset], settings, grey, 512, 384, 32)) + "\n")
            << "preset " << preset;
    }
    // On a screen of another shape, Zoom % of the largest 4:3 area in it.
    const RenderOutcome wide = runRender({"--preset", "11", "--size", "1920x1080", "--hash"}, scratch);
    ASSERT_EQ(wide.exitCode, 0) << wide.err;
    // The largest 4:3 area in 1920x1080 is 1440x1080, and 80 % of that is 1152x864. Taking 80 % of
    // the full width would give 1536 and a stretched figure.
    EXPECT_EQ(wide.out, hashLine(1, renderedFigureHash(FigurePresets[11], settings, grey, 1152, 864, 32)) + "\n");
}

struct ShapeCase {
    const char* name;
    const char* size;
    int32_t width, height; // the picture
};

class RenderShape : public RenderScratch, public testing::WithParamInterface<ShapeCase> {};

// A screen of another shape shows the picture of the mode's shape, centred
// on black: as wide as Zoom % of the screen's height allows on a wide
// screen, of the width on a tall one.
TEST_P(RenderShape, KeepsTheFiguresShapeCentred)
{
    const ShapeCase& c = GetParam();
    // Both runs start from this list, so they differ only in their output directory and in
    // --screen. Res=2 is the 800x600 mode, whose 4:3 shape the picture has to keep on every size
    // in the table.
    const std::vector<std::string> run = {"--set", "Res=2", "--set", "Quality=20", "--preset", "4", "--size", c.size};
    std::vector<std::string> picture = run, screen = run;
    // The two runs write a file of the same name, preset-04.png, so each needs its own directory
    // or the second would overwrite the first.
    picture.insert(picture.end(), {"--png", scratch + "/picture"});
    screen.insert(screen.end(), {"--png", scratch + "/screen", "--screen"});
    ASSERT_EQ(runRender(picture, scratch).exitCode, 0);
    ASSERT_EQ(runRender(screen, scratch).exitCode, 0);
    Rgb inside, whole;
    ASSERT_TRUE(readPng(scratch + "/picture/preset-04.png", inside));
    ASSERT_TRUE(readPng(scratch + "/screen/preset-04.png", whole));
    EXPECT_EQ(inside.width, c.width);
    EXPECT_EQ(inside.height, c.height);
    // The margins that centre the picture. For the wide case they are (1000 - 320) / 2 = 340
    // columns and (300 - 240) / 2 = 30 rows.
    const int32_t left = (whole.width - inside.width) / 2, top = (whole.height - inside.height) / 2;
    size_t misplaced = 0, lit = 0;
    for (int32_t row = 0; row < whole.height; ++row)
        for (int32_t column = 0; column < whole.width; ++column) {
            // Position inside the picture. It is negative to the left of it or above it, which is
            // why both ends are tested below.
            const int32_t x = column - left, y = row - top;
            static const uint8_t black[3] = {0, 0, 0};
            const bool in = x >= 0 && y >= 0 && x < inside.width && y < inside.height;
            // Inside the picture the screen must repeat its pixels, and outside it must be black.
            // The picture is read only when the position lies in it. Mismatches are counted, so
            // that a shifted picture reports one number and not thousands of failures.
            misplaced += std::memcmp(whole.at(column, row), in ? inside.at(x, y) : black, 3) != 0;
            // Two wholly black images would match perfectly, so some pixel of the picture has to
            // be lit.
            lit += in && inside.at(x, y)[0] != 0;
        }
    EXPECT_EQ(misplaced, 0u);
    EXPECT_GT(lit, 0u);
}

// With Zoom at its default 80, a 1000x300 screen holds a 4:3 area of 400x300 and so a picture of
// 320x240. A 300x1000 screen holds 300x225, giving 240x180. The other two are 4:3 already: 80 % of
// 800x600 is 640x480, and of 400x300 it is 320x240.
INSTANTIATE_TEST_SUITE_P(Screens, RenderShape,
                         testing::Values(ShapeCase{"Wide", "1000x300", 320, 240}, ShapeCase{"Tall", "300x1000", 240, 180},
                                         ShapeCase{"TheModesOwn", "800x600", 640, 480},
                                         ShapeCase{"AnotherModesShape", "400x300", 320, 240}),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

struct RemakeCase {
    const char* name;
    const char* run;  // "@" is the output directory
    const char* file; // the PNG in it that is made again
};

class RenderRemake : public RenderScratch, public testing::WithParamInterface<RemakeCase> {};

// Renders once, reads the arguments back from the PNG's text chunk, runs them with nothing added
// but a new output directory, and compares the two images pixel for pixel.
TEST_P(RenderRemake, ThePngsArgumentsMakeItAgain)
{
    const RemakeCase& c = GetParam();
    std::vector<std::string> run = words(c.run);
    // Taken by reference, so the directory replaces the "@" in the list itself. Only a word that
    // is exactly "@" is replaced.
    for (std::string& word : run)
        if (word == "@")
            word = scratch + "/first";
    const RenderOutcome first = runRender(run, scratch);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::string arguments;
    ASSERT_TRUE(readPngText(scratch + "/first/" + c.file, pngArgumentsKeyword, arguments));
    std::vector<std::string> again = splitWords(arguments);
    again.insert(again.end(), {"--png", scratch + "/again"});
    const RenderOutcome remade = runRender(again, scratch);
    ASSERT_EQ(remade.exitCode, 0) << remade.err << " from: " << arguments;
    // The list must hold this one file under its old name. Arguments that drew other frames beside
    // it, or numbered it afresh, would fail here.
    EXPECT_EQ(directoryEntries(scratch + "/again"), std::vector<std::string>{c.file});
    Rgb original, copy;
    ASSERT_TRUE(readPng(scratch + "/first/" + c.file, original));
    ASSERT_TRUE(readPng(scratch + "/again/" + c.file, copy));
    // The sizes are compared apart from the bytes, since the same bytes in rows of another width
    // would be a different picture.
    EXPECT_EQ(copy.width, original.width);
    EXPECT_EQ(copy.height, original.height);
    EXPECT_TRUE(copy.bytes == original.bytes) << "not the same picture, from: " << arguments;
}

// The first and last cases save the whole screen and the middle one only the picture, so the
// arguments have to record which of the two was drawn. Clock, rate, size and several settings are
// changed as well, since each of them must come back from the chunk.
INSTANTIATE_TEST_SUITE_P(
    Stills, RenderRemake,
    testing::Values(
        RemakeCase{"LastFrameOfARunOnScreen", "--set onColor=1 --set Quality=15 --clock 5 --fps 30 --frames 40 --png @ --screen",
                   "frame-000040.png"},
        RemakeCase{"FrameOfASizedRun", "--set Res=3 --set Zoom=90 --size 400x300 --frame 75 --png @", "frame-000075.png"},
        RemakeCase{"Preset", "--set on3D=0 --preset 9 --size 300x200 --png @ --screen", "preset-09.png"}),
    [](const testing::TestParamInfo<RemakeCase>& info) { return std::string(info.param.name); });

// Compares each tile with a still of the same preset drawn by a separate run with the same
// settings. Outside the label the pixels must be equal, inside it they must be pure black or
// white, and no two labels may look the same.
TEST_F(RenderStill, TheContactSheetHoldsEveryPresetLabelled)
{
    // The size of one tile. It must agree with the --size in the arguments below, because all the
    // tile positions are worked out from it.
    const int32_t w = 120, h = 90;
    const std::vector<std::string> common = {"--set", "onColor=1", "--set", "Res=2", "--size", "120x90"};
    std::vector<std::string> sheetRun = common;
    sheetRun.insert(sheetRun.end(), {"--contact-sheet", scratch + "/sheet.png"});
    const RenderOutcome made = runRender(sheetRun, scratch);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, "");
    Rgb sheet;
    ASSERT_TRUE(readPng(scratch + "/sheet.png", sheet));
    // These are ASSERTs because the loops below read every pixel of the whole grid without
    // checking the bounds again.
    ASSERT_EQ(sheet.width, w * contactSheetColumns);
    ASSERT_EQ(sheet.height, h * contactSheetRows);
    std::string arguments;
    ASSERT_TRUE(readPngText(scratch + "/sheet.png", pngArgumentsKeyword, arguments));
    EXPECT_NE(arguments.find("--size 120x90 --contact-sheet"), std::string::npos) << arguments;

    // Holds the raw pixels of each label. Equal labels fall together in a set, so only labels that
    // all differ leave presetCount entries.
    std::set<std::string> labels;
    // Walks every cell of the grid, the spare ones after the last preset included. A grid too
    // small for the presets would show at the end as too few labels.
    for (int preset = 0; preset < contactSheetColumns * contactSheetRows; ++preset) {
        SCOPED_TRACE("tile " + std::to_string(preset));
        // Tiles fill the grid row by row. The operators group from the left, so the column or row
        // is found first and then scaled: with six columns, tile 7 would start at (120, 90).
        const int32_t left = preset % contactSheetColumns * w, top = preset / contactSheetColumns * h;
        Rgb still;
        // A spare tile has no still. The image stays empty then, and the loops below do not read
        // it for such a tile.
        if (preset < presetCount) {
            std::vector<std::string> stillRun = common;
            // Drawn with --screen, so that the still has its black margins and the full size of a
            // tile and can be compared at the same coordinates.
            stillRun.insert(stillRun.end(), {"--preset", std::to_string(preset), "--screen", "--png", scratch + "/stills"});
            ASSERT_EQ(runRender(stillRun, scratch).exitCode, 0);
            char name[32];
            std::snprintf(name, sizeof name, "/stills/preset-%02d.png", preset);
            ASSERT_TRUE(readPng(scratch + name, still));
        }
        // The box is relative to the tile, not to the sheet, like the row and column it is
        // compared with.
        const LabelBox box = labelBox(h, preset);
        size_t differing = 0, lit = 0;
        std::string label;
        for (int32_t row = 0; row < h; ++row) {
            for (int32_t column = 0; column < w; ++column) {
                const uint8_t* p = sheet.at(left + column, top + row);
                const bool inLabel = column >= box.left && column < box.left + box.width && row >= box.top &&
                                     row < box.top + box.height;
                if (preset >= presetCount) {
                    // Adds one for each pixel that is not black, however many of its channels are
                    // lit.
                    differing += p[0] || p[1] || p[2];
                } else if (inLabel) {
                    // The length is passed because black pixels are zero bytes, at which a plain C
                    // string would end.
                    label.append(reinterpret_cast<const char*>(p), 3);
                    const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
                    EXPECT_TRUE(white || (!p[0] && !p[1] && !p[2])) << "label pixels are white on black";
                    lit += white;
                } else {
                    differing += std::memcmp(p, still.at(column, row), 3) != 0;
                    lit += p[0] || p[1] || p[2];
                }
            }
        }
        EXPECT_EQ(differing, 0u) << (preset < presetCount ? "pixels that are not the preset's still" : "a spare tile not black");
        if (preset < presetCount) {
            EXPECT_GT(lit, 0u);
            labels.insert(label);
        }
    }
    EXPECT_EQ(labels.size(), static_cast<size_t>(presetCount)) << "labels that look alike";
}

// The sheet's text chunk is a whole command that draws it again under its
// own name, run in another directory.
TEST_F(RenderStill, TheContactSheetsArgumentsDrawItAgain)
{
    const RenderOutcome made =
        runRender({"--set", "onColor=1", "--size", "64x48", "--contact-sheet", scratch + "/sheet.png"}, scratch);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string arguments;
    ASSERT_TRUE(readPngText(scratch + "/sheet.png", pngArgumentsKeyword, arguments));
    // Made beforehand, because the run is started in this directory and has to find it there.
    ASSERT_EQ(mkdir((scratch + "/again").c_str(), 0755), 0);
    RenderStreams streams;
    streams.workingDirectory = scratch + "/again";
    // No path is added to the arguments, so the sheet's name in them has to be a relative one. If
    // it held the full path, the run would write over the first sheet and the read from the new
    // directory below would fail.
    const RenderOutcome again = runRender(splitWords(arguments), scratch, streams);
    ASSERT_EQ(again.exitCode, 0) << again.err << " from: " << arguments;
    Rgb original, copy;
    ASSERT_TRUE(readPng(scratch + "/sheet.png", original));
    ASSERT_TRUE(readPng(scratch + "/again/sheet.png", copy));
    EXPECT_EQ(copy.width, original.width);
    EXPECT_TRUE(copy.bytes == original.bytes) << "not the same sheet, from: " << arguments;
}

} // namespace

#endif
