/*
 * Gives store tests known records to save, ways to tell which record each stored file or loaded
 * field came from, and child processes in which a test body may mount or have process numbers of
 * its own. A test typically saves one record, disturbs the save of another, then passes both to
 * compareStore or fieldsFromEither. Loading goes through the global settings, which loaded
 * overwrites. The namespace helpers fork, so a body's changes to memory are lost and only its
 * failure text comes back, through a pipe.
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

#include "app/save_failure_message.h"
#include "app/settings_store.h"
#include "tests/test_support.h"

// Unlike the defaults, so that a load that finds nothing shows.
Settings oldRecord() { return Settings{45, 70, 320, 240, 4, 0, 1, 0}; }
// Every text differs from the old one, most in length too.
Settings newRecord() { return Settings{100, 10, 800, 10, 10, 3, 0, 1}; }

// Differs from the other two records in its first six values. The last two are flags and repeat
// the old record's 1 and 0.
Settings thirdRecord() { return Settings{65, 50, 520, 130, 7, 2, 1, 0}; }

Settings loaded()
{
    // Back to the defaults first, so that a value the load does not find cannot be left over from
    // an earlier one.
    settings = Settings{};
    loadSettings();
    return settings;
}

bool sameSettings(const Settings& a, const Settings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool saved(const Settings& record)
{
    StoreFailure failure;
    if (saveSettings(record, failure))
        return true;
    std::fprintf(stderr, "the save failed: %s\n", saveFailureMessage(failure).c_str());
    return false;
}

std::string describe(const StoreState& state)
{
    return std::to_string(state.fromOld) + " old, " + std::to_string(state.fromNew) + " new, " +
           std::to_string(state.missing) + " missing; " + state.foreign;
}

std::string storedText(const Settings& record, const char* name)
{
    int32_t n = 0;
    settingValue(record, name, n);
    char text[settingTextSize];
    const int length = settingText(n, text);
    // One more than the length, to take in the terminating zero: a Zoom of 70 is stored as three
    // bytes.
    return std::string(text, static_cast<size_t>(length) + 1);
}

// Sorts each setting's file by its exact bytes. The old text is tried first, so a value that both
// records share counts as old: between oldRecord and thirdRecord the two flags do.
StoreState compareStore(const std::string& keyDirectory, const Settings& before, const Settings& after)
{
    StoreState state;
    for (const char* name : settingsSaveOrder) {
        const std::string path = keyDirectory + "/" + name;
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

bool fieldsFromEither(const Settings& loaded, const Settings& a, const Settings& b)
{
    // A mixture passes: with the old and new records, Quality 100 beside Zoom 70 is accepted, but
    // a Zoom of 50 is not.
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

// Redirects the descriptors, not the streams, so raw writes and child processes are caught too.
// Nothing is read until body returns, so its output must fit in the pipe.
std::string capturedOutput(const std::function<void()>& body)
{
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
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    std::string output;
    // A process that body left running may still hold the write end; a blocking read would then
    // wait for it instead of ending.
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
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// Namespaces of the given kinds, inside a user namespace when they cannot
// be had without one; the reason when not.
bool enterOwnNamespaces(int kinds, std::string& reason)
{
    if (unshare(kinds) != 0) {
        // Read before unshare, because inside the new user namespace the ids have no mapping yet.
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | kinds) != 0) {
            reason = std::string("unshare of new namespaces is not allowed here: ") + std::strerror(errno);
            return false;
        }
        // An unprivileged process may write gid_map only after setgroups is denied. The result is
        // not checked here; a refusal shows in the gid_map write.
        writeText("/proc/self/setgroups", "deny");
        // For user 1000 the line is "0 1000 1": that one id becomes 0 inside.
        if (!writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            reason = "cannot map the user into a new user namespace";
            return false;
        }
    }
    return true;
}

// A mount namespace, and the right to mount in it; the reason when not.
bool enterOwnMountNamespace(std::string& reason)
{
    if (!enterOwnNamespaces(CLONE_NEWNS, reason))
        return false;
    // Without this, mounts made here could spread to the namespace the process came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason = std::string("cannot make the mounts private: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Runs body in a child that enter has put into namespaces of its own; a
// new PID namespace takes effect in a further child, its first process.
NamespaceResult inOwnNamespaces(bool (*enter)(std::string&), bool newPidNamespace,
                                const std::function<void(std::string& failures)>& body)
{
    NamespaceResult result;
    int ends[2];
    if (pipe(ends) != 0) {
        result.report = "no pipe";
        return result;
    }
    // Text still buffered would be copied into the child and come out twice when the child
    // flushes.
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
        if (!enter(report)) {
            status = skipStatus;
        } else if (newPidNamespace) {
            std::fflush(stdout);
            std::fflush(stderr);
            // unshare leaves the caller in its old PID namespace; only its next child enters the
            // new one. That child sends its report itself, since the copy of report in this
            // process stays empty.
            const pid_t first = fork();
            if (first == 0) {
                body(report);
                if (!report.empty() && write(ends[1], report.data(), report.size()) < 0)
                    _exit(2);
                _exit(report.empty() ? 0 : 1);
            }
            int firstStatus = 0;
            status = first > 0 && waitpid(first, &firstStatus, 0) == first && WIFEXITED(firstStatus)
                         ? WEXITSTATUS(firstStatus)
                         : 2;
        } else {
            body(report);
            status = report.empty() ? 0 : 1;
        }
        if (!report.empty() && write(ends[1], report.data(), report.size()) < 0)
            status = 2;
        _exit(status);
    }
    close(ends[1]);
    char buffer[512];
    ssize_t got;
    // Read to the end before waiting, so that a long report cannot fill the pipe and block the
    // child. The end comes only because the parent has closed its own write end.
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
        result.report.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The report then holds the reason. A status of 1 or 2 sets neither flag, which leaves the
    // result as a failure with its report.
    if (WIFEXITED(status) && WEXITSTATUS(status) == skipStatus)
        result.skipped = true;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result.passed = true;
    else if (WIFSIGNALED(status))
        result.report += " (the child died of signal " + std::to_string(WTERMSIG(status)) + ")";
    return result;
}

} // namespace

NamespaceResult inOwnMountNamespace(const std::function<void(std::string& failures)>& body)
{
    // No second fork is needed: a new mount namespace takes effect for the calling process at
    // once.
    return inOwnNamespaces(enterOwnMountNamespace, false, body);
}

NamespaceResult inOwnPidNamespace(const std::function<void(std::string& failures)>& body)
{
    return inOwnNamespaces([](std::string& reason) { return enterOwnNamespaces(CLONE_NEWPID, reason); }, true, body);
}
