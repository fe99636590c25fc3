// The temporary a regular output is written through: created new, never a
// file or link that is already there under its name (another user may have
// planted one in a shared directory), 0644 less the umask for a new name,
// and for a file it replaces that file's permissions, owner and group; a
// file of several names is written in place.
#include <gtest/gtest.h>

#include <string>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "tests/render_process.h"
#include "tests/test_support.h"
#include "tools/image_output.h"

namespace {

// One 2 x 2 frame as a whole stream at path.
bool writeStream(const std::string& path, std::string& error)
{
    // Four pixels of three bytes each, which is where the 12 below comes from.
    RgbImage image;
    image.width = image.height = 2;
    image.rgb.assign(12, 0x80);
    Y4mWriter writer;
    if (!openY4m(writer, path, 30, error))
        return false;
    const bool written = writeY4mFrame(writer, image, error);
    // finishY4m stands first so that it also runs when the frame could not be written. With the
    // operands the other way round, a failed frame would skip it and leave the writer unfinished.
    return finishY4m(writer, written, error) && written;
}

struct PlantCase {
    const char* name;
    bool link; // a symbolic link to the victim, else a file of its own
};

class RenderTemporary : public RenderScratch, public testing::WithParamInterface<PlantCase> {};

// Puts a link or a file where the temporary would go, writes a stream, and checks that the planted
// entry and the link's target are as they were while the output is complete.
TEST_P(RenderTemporary, WhatIsPlantedUnderItsNameIsLeftAlone)
{
    const std::string victim = scratch + "/victim", out = scratch + "/out.y4m";
    // The name the writer would try first: the output's name, ".part" and the process id. The
    // stream is written in this same process, so getpid() gives the right number. If the writer's
    // naming changes, this has to follow, or the test plants nothing in its way.
    const std::string planted = out + ".part" + std::to_string(getpid());
    ASSERT_TRUE(writeFileBytes(victim, "precious"));
    if (GetParam().link)
        ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    else
        ASSERT_TRUE(writeFileBytes(planted, "someone else's"));

    std::string error;
    ASSERT_TRUE(writeStream(out, error)) << error;
    EXPECT_EQ(readFileBytes(victim), "precious");
    // Reading follows a link, so in the link case this shows the victim's text.
    EXPECT_EQ(readFileBytes(planted), GetParam().link ? "precious" : "someone else's");
    struct stat status {};
    // lstat looks at the entry itself. stat would follow the link and report a regular file in
    // both cases.
    ASSERT_EQ(lstat(planted.c_str(), &status), 0);
    EXPECT_EQ(S_ISLNK(status.st_mode), GetParam().link);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
    // 30 given to openY4m appears as F30:1.
    EXPECT_EQ(readFileBytes(out).rfind("YUV4MPEG2 W2 H2 F30:1", 0), 0u) << "the stream is not in place";
    // The three are the victim, the planted entry and the output.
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
    // The umask belongs to the whole process, so it is put back before the first ASSERT that could
    // leave the test. Otherwise the tests that follow would create their files under it.
    const mode_t previous = umask(GetParam().umask);
    std::string error;
    const bool written = writeStream(scratch + "/out.y4m", error);
    umask(previous);
    ASSERT_TRUE(written) << error;
    struct stat status {};
    ASSERT_EQ(stat((scratch + "/out.y4m").c_str(), &status), 0);
    // 07777 drops the file type and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, GetParam().mode);
}

// Each mode is 0644 with the umask's bits cleared: 027 takes the read bit from others and leaves
// 0640, and 077 takes it from the group as well and leaves 0600. 022 has nothing to take away.
INSTANTIATE_TEST_SUITE_P(Umasks, RenderOutputMode,
                         testing::Values(ModeCase{0, 0644}, ModeCase{022, 0644}, ModeCase{027, 0640},
                                         ModeCase{077, 0600}));

struct KeptModeCase {
    const char* name;
    mode_t mode;
};

class RenderReplacedMode : public RenderScratch, public testing::WithParamInterface<KeptModeCase> {};

// Whatever the umask: the replaced file's permissions are the file's, not the
// process's.
TEST_P(RenderReplacedMode, IsTheReplacedFilesMode)
{
    const std::string out = scratch + "/out.y4m";
    ASSERT_TRUE(writeFileBytes(out, "old"));
    // The mode is set with chmod because the mode of a new file is cut by the umask, and chmod is
    // not.
    ASSERT_EQ(chmod(out.c_str(), GetParam().mode), 0);
    // A umask that matters for the AllWrite case: applied to the result, it would turn 0666 into
    // 0644.
    const mode_t previous = umask(022);
    std::string error;
    const bool written = writeStream(out, error);
    umask(previous);
    ASSERT_TRUE(written) << error;
    struct stat status {};
    ASSERT_EQ(stat(out.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, GetParam().mode);
    EXPECT_EQ(readFileBytes(out).rfind("YUV4MPEG2 ", 0), 0u) << "not replaced";
}

// None of these is 0644, so the mode of a brand-new file cannot pass for one that was kept.
INSTANTIATE_TEST_SUITE_P(Modes, RenderReplacedMode,
                         testing::Values(KeptModeCase{"OwnerOnly", 0600}, KeptModeCase{"GroupReads", 0640},
                                         KeptModeCase{"ReadOnly", 0444}, KeptModeCase{"Executable", 0755},
                                         KeptModeCase{"AllWrite", 0666}),
                         [](const testing::TestParamInfo<KeptModeCase>& info) { return std::string(info.param.name); });

using RenderReplacedFile = RenderScratch;

// Plain numbers will do, since chown by root does not ask whether an account or group of that
// number exists.
constexpr uid_t someoneElse = 4242;
constexpr gid_t someGroup = 4343;

TEST_F(RenderReplacedFile, KeepsItsOwnerAndGroupWhereTheProcessMay)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a process of root may give a file to another user";
    const std::string out = scratch + "/out.y4m";
    ASSERT_TRUE(writeFileBytes(out, "old"));
    ASSERT_EQ(chown(out.c_str(), someoneElse, someGroup), 0);
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(writeStream(out, error)) << error;
    struct stat status {};
    ASSERT_EQ(stat(out.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, someoneElse);
    EXPECT_EQ(status.st_gid, someGroup);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Another user replacing the file (the directory lets anyone write) may not
// give it away: it is theirs, and their group reads no more than others did.
TEST_F(RenderReplacedFile, WhereTheGroupCannotBeKeptItGetsNoMoreThanOthers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
#ifdef QUILLANE_RENDER_EMULATOR
    // Under qemu-user the child that changes its user spins for good in the
    // emulator; the native builds run this case.
    GTEST_SKIP() << "a process that changes its user does not run under " QUILLANE_RENDER_EMULATOR;
#endif
    constexpr uid_t nobody = 65534;
    const std::string out = scratch + "/out.y4m";
    // Lets the child, no longer root, create its temporary here and rename it over the old file.
    ASSERT_EQ(chmod(scratch.c_str(), 0777), 0);
    // Where the group is lost, its bits are cut to those that others had. 0640 gives others
    // nothing, so the group's read goes and 0600 is left. In 0664 others may read, so 6 becomes 4
    // and the result is 0644. 0600 has nothing to lose.
    for (const auto& [mode, expected] : {std::pair<mode_t, mode_t>{0640, 0600}, {0664, 0644}, {0600, 0600}}) {
        SCOPED_TRACE(mode);
        // Each round starts from a new file, as the last one left a file owned by nobody. In the
        // first round there is nothing to remove, so the result is ignored.
        unlink(out.c_str());
        ASSERT_TRUE(writeFileBytes(out, "old"));
        ASSERT_EQ(chown(out.c_str(), someoneElse, someGroup), 0);
        ASSERT_EQ(chmod(out.c_str(), mode), 0);
        // Giving up root cannot be undone, so it happens in a child. The parent stays root and can
        // chown the file of the next round.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            // The order matters: the groups must be dropped while the process is still root,
            // because after setuid it may no longer change them.
            const bool asNobody = setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
            // _exit ends the child without running the exit handlers or flushing the buffers it
            // copied from the parent. The outcome travels in the exit code, since an expectation
            // that failed in the child would not be recorded in the parent.
            _exit(asNobody && writeStream(out, error) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the stream was not written as nobody";
        struct stat replaced {};
        ASSERT_EQ(stat(out.c_str(), &replaced), 0);
        EXPECT_EQ(replaced.st_uid, nobody);
        EXPECT_EQ(replaced.st_gid, nobody);
        EXPECT_EQ(replaced.st_mode & 07777, expected);
    }
}

// Renaming a temporary over one of two hard links would leave the other name with the old
// contents. The test therefore wants the same inode, still with two links, holding the new stream.
TEST_F(RenderReplacedFile, OfSeveralNamesIsWrittenInPlaceForEveryName)
{
    const std::string out = scratch + "/out.y4m", other = scratch + "/other-name.y4m";
    // Much longer than a stream of one 2 x 2 frame, so old bytes left after the new end would show
    // in the size checked below.
    ASSERT_TRUE(writeFileBytes(out, std::string(1000, 'x')));
    ASSERT_EQ(link(out.c_str(), other.c_str()), 0);
    struct stat before {};
    ASSERT_EQ(stat(out.c_str(), &before), 0);
    std::string error;
    ASSERT_TRUE(writeStream(out, error)) << error;
    struct stat after {};
    ASSERT_EQ(stat(out.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced, not written";
    EXPECT_EQ(after.st_nlink, 2u);
    const std::string written = readFileBytes(out);
    EXPECT_EQ(written.rfind("YUV4MPEG2 W2 H2 F30:1", 0), 0u);
    EXPECT_LT(written.size(), 1000u) << "the old contents are not all gone";
    EXPECT_TRUE(readFileBytes(other) == written) << "the other name does not see the new stream";
    EXPECT_EQ(directoryEntries(scratch).size(), 2u) << "a temporary is left";
}

} // namespace
