/*
 * Judges a store by the bytes of its files and isolates code that mounts file systems. The
 * expected bytes come from the program's own settingValue and settingText, and compareStore sorts
 * each value file by them. Output is captured at the descriptor level, so direct writes are seen
 * as well as stdio. The namespace runner forks; its child sends text through a pipe and a verdict
 * through its exit status, which the parent turns into a NamespaceResult.
 */
#include "tests/hardening/store_fault_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/settings_store.h"
#include "tests/test_support.h"

// Each value must differ from the one at the same place in newRecord, or compareStore would count
// a newly written value as old.
Settings oldRecord() { return Settings{40, 80, 300, 250, 5, 1, 1, 0}; }
// Every text differs from the old one, most in length too.
Settings newRecord() { return Settings{100, 10, 800, 10, 10, 3, 0, 1}; }

std::string storedText(const Settings& record, const char* name)
{
    int32_t n = 0;
    settingValue(record, name, n);
    char text[settingTextSize];
    const int length = settingText(n, text);
    // One more than the length takes in the NUL: "40" gives 3 bytes.
    return std::string(text, static_cast<size_t>(length) + 1);
}

StoreState compareStore(const std::string& keyDirectory, const Settings& before, const Settings& after)
{
    StoreState state;
    for (const char* name : settingsSaveOrder) {
        const std::string path = keyDirectory + "/" + name;
        // access follows links, so a dangling link counts as missing, as does every value when the
        // directory itself does not exist.
        if (access(path.c_str(), F_OK) != 0) {
            ++state.missing;
            continue;
        }
        const std::string bytes = readFileBytes(path);
        if (bytes == storedText(before, name))
            ++state.fromOld;
        else if (bytes == storedText(after, name))
            ++state.fromNew;
        else
            state.foreign += std::string(name) + " holds \"" + bytes + "\" (" + std::to_string(bytes.size()) + " bytes); ";
    }
    return state;
}

// Fields are judged one by one, so a mix of both records passes.
bool fieldsFromEither(const Settings& loaded, const Settings& a, const Settings& b)
{
    for (const char* name : settingsLoadOrder) {
        int32_t value = 0, first = 0, second = 0;
        settingValue(loaded, name, value);
        settingValue(a, name, first);
        settingValue(b, name, second);
        if (value != first && value != second)
            return false;
    }
    return true;
}

// The body's output has to fit in the pipe's buffer, since nothing is read until body returns.
std::string capturedOutput(const std::function<void()>& body)
{
    // Text buffered earlier would otherwise come out into the pipe and count as the body's.
    std::fflush(stdout);
    std::fflush(stderr);
    int ends[2];
    if (pipe(ends) != 0)
        return "(no pipe to capture output)";
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    body();
    // Flushed while both descriptors still lead to the pipe, or buffered text would miss it.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    std::string output;
    // A process started by body may still hold the write end; without this flag the last read
    // would then wait for it.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    char buffer[256];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    return output;
}

namespace {

constexpr int skipStatus = 77;

bool writeText(const char* path, const std::string& text)
{
    // The text goes out in a single write, as the kernel requires for the ID maps.
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// A mount namespace, and the right to mount in it; the reason when not.
bool enterOwnMountNamespace(std::string& reason)
{
    if (unshare(CLONE_NEWNS) != 0) {
        // Read before the unshare: in a new user namespace without a map, both calls return the
        // overflow ID.
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            reason = std::string("unshare of a mount namespace is not allowed here: ") + std::strerror(errno);
            return false;
        }
        // The kernel refuses an unprivileged gid_map until setgroups is denied, so this comes
        // first.
        writeText("/proc/self/setgroups", "deny");
        // For user 1000 the line is "0 1000 1": root inside stands for that one user outside.
        if (!writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            reason = "cannot map the user into a new user namespace";
            return false;
        }
    }
    // Without this, mounts made here could propagate back to the parent's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason = std::string("cannot make the mounts private: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

NamespaceResult inOwnMountNamespace(const std::function<void(std::string& failures)>& body)
{
    NamespaceResult result;
    int ends[2];
    if (pipe(ends) != 0) {
        result.report = "no pipe";
        return result;
    }
    // The child inherits unwritten stdio buffers, and a flush in body would print their text a
    // second time.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        result.report = "no fork";
        return result;
    }
    if (child == 0) {
        close(ends[0]);
        std::string report;
        int status = 0;
        if (!enterOwnMountNamespace(report)) {
            status = skipStatus;
        } else {
            body(report);
            status = report.empty() ? 0 : 1;
        }
        // The report carries either the reason for skipping or the failures; if it cannot be sent,
        // status 2 makes the run count as failed.
        if (!report.empty() && write(ends[1], report.data(), report.size()) < 0)
            status = 2;
        // _exit skips the exit handlers and static destructors copied from the parent.
        _exit(status);
    }
    // The loop below sees the end of the pipe only once every write end is closed, this one
    // included.
    close(ends[1]);
    char buffer[512];
    ssize_t got;
    // Reading comes before waitpid, so a report larger than the pipe cannot block the child for
    // ever.
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
        result.report.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Statuses 1 and 2 leave both flags false, which means failed.
    if (WIFEXITED(status) && WEXITSTATUS(status) == skipStatus)
        result.skipped = true;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result.passed = true;
    else if (WIFSIGNALED(status))
        result.report += " (the child died of signal " + std::to_string(WTERMSIG(status)) + ")";
    return result;
}
