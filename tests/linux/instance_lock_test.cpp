// The single-instance test on Linux, with real processes: one lock holder
// at a time, whatever the number of simultaneous starts, and the lock
// gone with the process that held it; the lock only where the user alone
// can write, and none for a process given xscreensaver's window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/startup_services.h"

namespace {

struct Starter {
    pid_t pid = -1;
    int result = -1;  // read end: one byte, 1 when another instance was running
    int release = -1; // write end: closing it lets the process end
};

// A process that runs the test once the go pipe closes, reports, and then
// holds whatever it won until released. Its standard error goes to errors.
Starter startStarter(int go, const std::string& errors)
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
        const int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            dup2(log, 2);
            close(log);
        }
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

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

class InstanceLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillane-lock-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        errors = directory + "/errors";
        setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
        unsetenv("XSCREENSAVER_WINDOW");
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + directory + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_CACHE_HOME");
        unsetenv("XSCREENSAVER_WINDOW");
    }
    // Starters released together.
    std::vector<Starter> startTogether(int count)
    {
        int go[2];
        EXPECT_EQ(pipe(go), 0);
        std::vector<Starter> starters;
        for (int i = 0; i < count; ++i)
            starters.push_back(startStarter(go[0], errors));
        close(go[0]);
        close(go[1]);
        return starters;
    }
    // One start, while whatever holds the lock goes on: 1 when it was refused.
    int startOnce()
    {
        std::vector<Starter> s = startTogether(1);
        const int result = resultOf(s[0]);
        finish(s[0]);
        return result;
    }
    // The first start reports; a second start while the first holds what it
    // won tells whether it took the lock.
    struct Pair {
        int first, second;
    };
    Pair startTwo()
    {
        std::vector<Starter> first = startTogether(1);
        const int a = resultOf(first[0]);
        const int b = startOnce();
        finish(first[0]);
        return {a, b};
    }
    std::string directory;
    std::string errors;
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

// Without a usable runtime directory the lock goes to the user's cache
// directory, which is made 0700; never to a shared place such as /tmp.
TEST_F(InstanceLock, FallsBackToTheUsersOwnCacheDirectoryWithoutARuntimeDirectory)
{
    struct Case {
        const char* runtime;   // nullptr: unset
        const char* cacheHome; // nullptr: unset; relative values are ignored
        const char* expected;  // under the test's directory, which is HOME too
    };
    const Case cases[] = {
        {nullptr, "cache", "/cache/quillane"},
        {"", "cache", "/cache/quillane"},
        {"relative/dir", "cache", "/cache/quillane"},
        {"missing", nullptr, "/home/.cache/quillane"},
        {"open", nullptr, "/home/.cache/quillane"},
        {nullptr, "relative/cache", "/home/.cache/quillane"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string("XDG_RUNTIME_DIR=") + (c.runtime ? c.runtime : "(unset)") +
                                  " XDG_CACHE_HOME=" + (c.cacheHome ? c.cacheHome : "(unset)");
        const std::string home = directory + "/home";
        ASSERT_EQ(std::system(("rm -rf '" + directory + "/cache' '" + home + "' '" + directory + "/open'").c_str()), 0);
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        // A runtime directory that others may write is no place for the lock.
        ASSERT_EQ(mkdir((directory + "/open").c_str(), 0777), 0);
        ASSERT_EQ(chmod((directory + "/open").c_str(), 01777), 0);
        setenv("HOME", home.c_str(), 1);
        if (!c.runtime)
            unsetenv("XDG_RUNTIME_DIR");
        else if (c.runtime[0] && c.runtime[0] != 'r')
            setenv("XDG_RUNTIME_DIR", (directory + "/" + c.runtime).c_str(), 1);
        else
            setenv("XDG_RUNTIME_DIR", c.runtime, 1);
        if (!c.cacheHome)
            unsetenv("XDG_CACHE_HOME");
        else if (c.cacheHome[0] != 'r')
            setenv("XDG_CACHE_HOME", (directory + "/" + c.cacheHome).c_str(), 1);
        else
            setenv("XDG_CACHE_HOME", c.cacheHome, 1);

        const std::string lockDirectory = directory + c.expected;
        ASSERT_FALSE(exists(lockDirectory)) << label;
        const Pair starts = startTwo();
        EXPECT_EQ(starts.first, 0) << label;
        EXPECT_EQ(starts.second, 1) << label << ": the fallback lock is held";
        struct stat status;
        ASSERT_EQ(stat((lockDirectory + "/quillane.lock").c_str(), &status), 0) << label;
        EXPECT_EQ(status.st_uid, getuid()) << label;
        ASSERT_EQ(stat(lockDirectory.c_str(), &status), 0) << label;
        EXPECT_EQ(status.st_mode & 07777, 0700u) << label;
        EXPECT_FALSE(exists(directory + "/open/quillane.lock")) << label;
        EXPECT_EQ(contentsOf(errors), "") << label;
    }
    unsetenv("HOME");
}

// A lock place that another user could have prepared is refused: the start
// runs without the test, says why, and takes no lock there.
TEST_F(InstanceLock, RefusesALockPlaceThatIsNotTheUsersOwnAndRunsWithoutIt)
{
    const bool root = getuid() == 0;
    const uid_t other = 65534; // nobody
    struct Case {
        const char* what;
        bool needsRoot;
        void (*prepare)(const std::string& lockDirectory, uid_t other);
        const char* says;
    };
    const Case cases[] = {
        {"a lock file of another user", true,
         [](const std::string& d, uid_t o) {
             ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
             const int fd = open((d + "/quillane.lock").c_str(), O_RDWR | O_CREAT, 0644);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(fchown(fd, o, o), 0);
             close(fd);
         },
         "it belongs to user 65534, not to this user"},
        {"a directory of another user", true,
         [](const std::string& d, uid_t o) {
             ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
             ASSERT_EQ(chown(d.c_str(), o, o), 0);
         },
         "the directory belongs to user 65534, not to this user"},
        {"a directory open to others", false,
         [](const std::string& d, uid_t) {
             ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
             ASSERT_EQ(chmod(d.c_str(), 0755), 0);
         },
         "the directory is open to other users (mode 0755, not 0700)"},
        {"a symbolic link for the directory", false,
         [](const std::string& d, uid_t) {
             ASSERT_EQ(mkdir((d + ".elsewhere").c_str(), 0700), 0);
             ASSERT_EQ(symlink((d + ".elsewhere").c_str(), d.c_str()), 0);
         },
         "cannot open the directory"},
        {"a symbolic link for the lock file", false,
         [](const std::string& d, uid_t) {
             ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
             ASSERT_EQ(symlink("/tmp/elsewhere.lock", (d + "/quillane.lock").c_str()), 0);
         },
         "cannot open it"},
        {"a directory for the lock file", false,
         [](const std::string& d, uid_t) {
             ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
             ASSERT_EQ(mkdir((d + "/quillane.lock").c_str(), 0700), 0);
         },
         "cannot open it"},
    };
    unsetenv("XDG_RUNTIME_DIR");
    for (const Case& c : cases) {
        if (c.needsRoot && !root) {
            std::printf("skipped without root (it must make files of another user): %s\n", c.what);
            continue;
        }
        const std::string cache = directory + "/cache";
        ASSERT_EQ(std::system(("rm -rf '" + cache + "' '" + errors + "'").c_str()), 0);
        ASSERT_EQ(mkdir(cache.c_str(), 0700), 0);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        c.prepare(cache + "/quillane", other);

        const Pair starts = startTwo();
        EXPECT_EQ(starts.first, 0) << c.what << ": the saver still starts";
        EXPECT_EQ(starts.second, 0) << c.what << ": and takes no lock there";
        const std::string said = contentsOf(errors);
        EXPECT_NE(said.find("quillane: no safe lock file at " + cache + "/quillane"), std::string::npos)
            << c.what << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
        EXPECT_NE(said.find("starting without the single-instance test"), std::string::npos) << c.what;
    }
}

// xscreensaver's windows each get a process of their own: such a process
// neither takes the lock nor is refused by it.
TEST_F(InstanceLock, AProcessGivenXscreensaversWindowNeitherTakesNorHonoursTheLock)
{
    setenv("XSCREENSAVER_WINDOW", "0x400001", 1);
    const Pair given = startTwo();
    EXPECT_EQ(given.first, 0);
    EXPECT_EQ(given.second, 0);
    EXPECT_FALSE(exists(directory + "/quillane.lock")) << "no lock taken";

    unsetenv("XSCREENSAVER_WINDOW");
    std::vector<Starter> standalone = startTogether(1);
    ASSERT_EQ(resultOf(standalone[0]), 0);
    setenv("XSCREENSAVER_WINDOW", "0x400002", 1);
    EXPECT_EQ(startOnce(), 0) << "runs while a standalone start holds the lock";
    setenv("XSCREENSAVER_WINDOW", "not a window", 1);
    EXPECT_EQ(startOnce(), 1) << "a text that is not a window id gives a window of its own, so the lock counts";
    unsetenv("XSCREENSAVER_WINDOW");
    EXPECT_EQ(startOnce(), 1);
    finish(standalone[0]);
}

} // namespace
