// The window a process is given to draw in: the command line's -window-id
// or --window-id (as xscreensaver-settings' preview appends it) before
// XSCREENSAVER_WINDOW, and a clear word, once, for a text that is no id.
// Each case runs in a child process, since the answer is kept for the
// life of the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/linux/given_window.h"

namespace {

// Two tables of cases go through ask(), which forks a child, calls takeGivenWindowArgument and
// then givenWindow there, and brings the id back over one pipe and standard error over another.
// The first table holds cases that must stay silent, the second texts that must give 0 and one
// line of complaint. A child starts with a copy of the parent's state, so the parent must call
// neither function itself, or later cases would inherit its answer.
struct Answer {
    unsigned long window = 0;
    std::string said;
};

// The id that a process with these arguments and this XSCREENSAVER_WINDOW
// (nullptr: unset) finds, asked twice, and what it writes to standard error.
Answer ask(std::vector<std::string> arguments, const char* environment)
{
    int result[2], errors[2];
    EXPECT_EQ(pipe(result), 0);
    EXPECT_EQ(pipe(errors), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(errors[1], 2);
        // Both branches are needed: the child inherits whatever XSCREENSAVER_WINDOW the test run
        // itself was started with.
        if (environment)
            setenv("XSCREENSAVER_WINDOW", environment, 1);
        else
            unsetenv("XSCREENSAVER_WINDOW");
        std::vector<char*> argv;
        std::string program = "quillane";
        argv.push_back(program.data());
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The count leaves out the closing null: {"/s"} makes three entries and a count of 2.
        takeGivenWindowArgument(static_cast<int>(argv.size()) - 1, argv.data());
        unsigned long window = givenWindow();
        // No case expects 1, so an answer that changes fails the comparison in the parent.
        if (givenWindow() != window)
            window = 1; // the answer must not change
        if (write(result[1], &window, sizeof window) != sizeof window)
            _exit(3);
        // _exit keeps the forked copy from going on with the test run or flushing output buffers
        // inherited from the parent.
        _exit(0);
    }
    // While the parent held its own write end of errors, the read loop below would never see the
    // end of the pipe.
    close(result[1]);
    close(errors[1]);
    Answer answer;
    EXPECT_EQ(read(result[0], &answer.window, sizeof answer.window), static_cast<ssize_t>(sizeof answer.window));
    char buffer[512];
    ssize_t n;
    while ((n = read(errors[0], buffer, sizeof buffer)) > 0)
        answer.said.append(buffer, static_cast<size_t>(n));
    close(result[0]);
    close(errors[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return answer;
}

TEST(GivenWindow, ComesFromTheCommandLineBeforeTheEnvironment)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* environment;
        unsigned long window;
    };
    // The two ids differ, so the result tells which source won: 0x2a00007 (44040199) comes from
    // the arguments, 0x600010 (6291472) from the environment.
    const Case cases[] = {
        {{"/s"}, nullptr, 0},
        {{"/s"}, "", 0},
        {{"/s"}, "0x600010", 0x600010},
        {{"/s"}, "6291472", 6291472},
        {{"/s", "--window-id", "0x2a00007"}, nullptr, 0x2a00007},
        {{"/s", "-window-id", "44040199"}, nullptr, 44040199},
        {{"/s", "--window-id=0x2a00007"}, nullptr, 0x2a00007},
        {{"/s", "--window-id", "0x2a00007"}, "0x600010", 0x2a00007},
        {{"--window-id", "0x2a00007", "/s"}, nullptr, 0x2a00007},
        {{"/s", "--window-idx", "0x2a00007"}, nullptr, 0},
        {{"/s", "window-id", "0x2a00007"}, "0x600010", 0x600010},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments)
            label += a + " ";
        label += std::string("XSCREENSAVER_WINDOW=") + (c.environment ? c.environment : "(unset)");
        const Answer answer = ask(c.arguments, c.environment);
        EXPECT_EQ(answer.window, c.window) << label;
        EXPECT_EQ(answer.said, "") << label;
    }
}

TEST(GivenWindow, ATextThatIsNoIdGivesNoneAndSaysSoOnce)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* environment;
        const char* said;
    };
    // In the last case the environment holds a good id, yet a bad argument still gives 0: there is
    // no falling back.
    const Case cases[] = {
        {{"/s"}, "window", "quillane: XSCREENSAVER_WINDOW \"window\" is not a window id"},
        {{"/s"}, "0x60z", "quillane: XSCREENSAVER_WINDOW \"0x60z\" is not a window id"},
        {{"/s"}, "0", "quillane: XSCREENSAVER_WINDOW \"0\" is not a window id"},
        {{"/s"}, "-5", "quillane: XSCREENSAVER_WINDOW \"-5\" is not a window id"},
        {{"/s"}, "0x1ffffffffffffffff", "quillane: XSCREENSAVER_WINDOW \"0x1ffffffffffffffff\" is not a window id"},
        {{"/s", "--window-id"}, nullptr, "quillane: the --window-id \"\" is not a window id"},
        {{"/s", "--window-id", "x"}, "0x600010", "quillane: the --window-id \"x\" is not a window id"},
    };
    for (const Case& c : cases) {
        const Answer answer = ask(c.arguments, c.environment);
        EXPECT_EQ(answer.window, 0u) << c.said;
        // rfind from position 0 can match only at the start, so this checks a prefix and leaves
        // the rest of the line free.
        EXPECT_EQ(answer.said.rfind(c.said, 0), 0u) << answer.said;
        // The first newline must be the last character, so a second complaint from the second
        // givenWindow call would fail here.
        EXPECT_EQ(answer.said.find('\n'), answer.said.size() - 1) << "one line: " << answer.said;
    }
}

} // namespace
