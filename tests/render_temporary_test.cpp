// The temporary a regular output is written through: created new, never a
// file or link that is already there under its name (another user may have
// planted one in a shared directory), and 0644 less the umask.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/render_process.h"
#include "tests/test_support.h"
#include "tools/image_output.h"

namespace {

// One 2 x 2 frame as a whole stream at path.
bool writeStream(const std::string& path, std::string& error)
{
    RgbImage image;
    image.width = image.height = 2;
    image.rgb.assign(12, 0x80);
    Y4mWriter writer;
    if (!openY4m(writer, path, 30, error))
        return false;
    const bool written = writeY4mFrame(writer, image, error);
    return finishY4m(writer, written, error) && written;
}

struct PlantCase {
    const char* name;
    bool link; // a symbolic link to the victim, else a file of its own
};

class RenderTemporary : public RenderScratch, public testing::WithParamInterface<PlantCase> {};

TEST_P(RenderTemporary, WhatIsPlantedUnderItsNameIsLeftAlone)
{
    const std::string victim = scratch + "/victim", out = scratch + "/out.y4m";
    const std::string planted = out + ".part" + std::to_string(getpid());
    ASSERT_TRUE(writeFileBytes(victim, "precious"));
    if (GetParam().link)
        ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    else
        ASSERT_TRUE(writeFileBytes(planted, "someone else's"));

    std::string error;
    ASSERT_TRUE(writeStream(out, error)) << error;
    EXPECT_EQ(readFileBytes(victim), "precious");
    EXPECT_EQ(readFileBytes(planted), GetParam().link ? "precious" : "someone else's");
    struct stat status {};
    ASSERT_EQ(lstat(planted.c_str(), &status), 0);
    EXPECT_EQ(S_ISLNK(status.st_mode), GetParam().link);
    EXPECT_EQ(readFileBytes(out).rfind("YUV4MPEG2 W2 H2 F30:1", 0), 0u) << "the stream is not in place";
    EXPECT_EQ(directoryEntries(scratch).size(), 3u) << "a temporary of its own is left";
}

INSTANTIATE_TEST_SUITE_P(Plants, RenderTemporary,
                         testing::Values(PlantCase{"LinkToVictim", true}, PlantCase{"FileOfAnother", false}),
                         [](const testing::TestParamInfo<PlantCase>& info) { return std::string(info.param.name); });

struct ModeCase {
    mode_t umask;
    mode_t mode;
};

class RenderOutputMode : public RenderScratch, public testing::WithParamInterface<ModeCase> {};

TEST_P(RenderOutputMode, Is0644LessTheUmask)
{
    const mode_t previous = umask(GetParam().umask);
    std::string error;
    const bool written = writeStream(scratch + "/out.y4m", error);
    umask(previous);
    ASSERT_TRUE(written) << error;
    struct stat status {};
    ASSERT_EQ(stat((scratch + "/out.y4m").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Umasks, RenderOutputMode,
                         testing::Values(ModeCase{0, 0644}, ModeCase{022, 0644}, ModeCase{027, 0640},
                                         ModeCase{077, 0600}));

} // namespace
