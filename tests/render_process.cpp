#include "tests/render_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/test_support.h"

extern char** environ;

#ifdef QUILLANE_RENDER_PATH

RenderOutcome runRender(const std::vector<std::string>& arguments, const std::string& scratch)
{
    std::vector<char*> argv;
    std::vector<std::string> copies;
#ifdef QUILLANE_RENDER_EMULATOR
    // A cross-built renderer runs under the emulator, whose words (split at
    // spaces) come first.
    const std::string emulator = QUILLANE_RENDER_EMULATOR;
    for (size_t start = 0, end; start < emulator.size(); start = end + 1) {
        end = emulator.find(' ', start);
        if (end == std::string::npos)
            end = emulator.size();
        if (end > start)
            copies.push_back(emulator.substr(start, end - start));
    }
#endif
    copies.push_back(QUILLANE_RENDER_PATH);
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    const std::string program = copies.front();
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string outPath = scratch + "/stdout", errPath = scratch + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    RenderOutcome outcome;
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = readFileBytes(outPath);
    outcome.err = readFileBytes(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return outcome;
}

#endif

std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return result;
}
