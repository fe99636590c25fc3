// The single-instance test on Linux, with real processes: one lock holder
// at a time, whatever the number of simultaneous starts, and the lock
// gone with the process that held it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/startup.h"

namespace {

struct Starter {
    pid_t pid = -1;
    int result = -1;  // read end: one byte, 1 when another instance was running
    int release = -1; // write end: closing it lets the process end
};

// A process that runs the test once the go pipe closes, reports, and then
// holds whatever it won until released.
Starter startStarter(int go)
{
    int result[2], release[2];
    EXPECT_EQ(pipe(result), 0);
    EXPECT_EQ(pipe(release), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // Only its own ends stay open, so that every pipe ends when its parent side closes.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != go && fd != result[1] && fd != release[0])
                close(fd);
        char c;
        while (read(go, &c, 1) > 0) {
        }
        const char running = otherInstanceRunning() ? 1 : 0;
        if (write(result[1], &running, 1) != 1)
            _exit(3);
        while (read(release[0], &c, 1) > 0) {
        }
        _exit(0);
    }
    close(result[1]);
    close(release[0]);
    return {pid, result[0], release[1]};
}

int resultOf(Starter& s)
{
    char c = -1;
    EXPECT_EQ(read(s.result, &c, 1), 1);
    return c;
}

void finish(Starter& s)
{
    close(s.release);
    close(s.result);
    int status = 0;
    waitpid(s.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class InstanceLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillane-lock-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    }
    void TearDown() override
    {
        unlink((directory + "/quillane.lock").c_str());
        rmdir(directory.c_str());
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Starters released together.
    std::vector<Starter> startTogether(int count)
    {
        int go[2];
        EXPECT_EQ(pipe(go), 0);
        std::vector<Starter> starters;
        for (int i = 0; i < count; ++i)
            starters.push_back(startStarter(go[0]));
        close(go[0]);
        close(go[1]);
        return starters;
    }
    std::string directory;
};

TEST_F(InstanceLock, OneOfTwentySimultaneousStartsRuns)
{
    std::vector<Starter> starters = startTogether(20);
    int running = 0;
    for (Starter& s : starters)
        running += resultOf(s) == 0 ? 1 : 0;
    EXPECT_EQ(running, 1);
    for (Starter& s : starters)
        finish(s);
}

TEST_F(InstanceLock, IsHeldForTheLifeOfTheProcessAndFreedWithIt)
{
    std::vector<Starter> first = startTogether(1);
    ASSERT_EQ(resultOf(first[0]), 0);
    struct stat status;
    EXPECT_EQ(stat((directory + "/quillane.lock").c_str(), &status), 0) << "named after the product";

    std::vector<Starter> second = startTogether(1);
    EXPECT_EQ(resultOf(second[0]), 1) << "while the first runs";
    finish(second[0]);

    finish(first[0]);
    std::vector<Starter> third = startTogether(1);
    EXPECT_EQ(resultOf(third[0]), 0) << "after the first has ended";
    finish(third[0]);
}

TEST_F(InstanceLock, FallsBackToTmpWithTheUserIdWithoutARuntimeDirectory)
{
    for (const char* runtime : {"", "relative/dir"}) {
        setenv("XDG_RUNTIME_DIR", runtime, 1);
        std::vector<Starter> starter = startTogether(1);
        resultOf(starter[0]);
        const std::string fallback = "/tmp/quillane-" + std::to_string(getuid()) + ".lock";
        struct stat status;
        EXPECT_EQ(stat(fallback.c_str(), &status), 0) << "XDG_RUNTIME_DIR=\"" << runtime << "\"";
        finish(starter[0]);
    }
}

} // namespace
