#include "tools/output_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
constexpr int noFollow = 0;
constexpr int inPlace = 0;
constexpr int binary = _O_BINARY;
int statEntry(const char* path, struct stat* status) { return stat(path, status); }
bool isLink(const struct stat&) { return false; }
bool hasOtherNames(const struct stat&) { return false; }
bool replaceFile(const std::string& temporary, const std::string& path)
{
    return MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
// The signals that remove temporaries are POSIX's; none are held here.
struct HeldSignals {};
void holdSignals(HeldSignals&) {}
void releaseSignals(const HeldSignals&) {}
int markPending(const std::string&) { return -1; }
void unmarkPending(int) {}
void keepOwnership(int, const struct stat&) {}
#else
constexpr int inPlace = O_CLOEXEC | O_NOCTTY;
constexpr int noFollow = O_NOFOLLOW | inPlace;
constexpr int binary = 0;
int statEntry(const char* path, struct stat* status) { return lstat(path, status); }
bool isLink(const struct stat& status) { return S_ISLNK(status.st_mode); }
bool hasOtherNames(const struct stat& status) { return status.st_nlink > 1; }
bool replaceFile(const std::string& temporary, const std::string& path)
{
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The temporaries open now, by name, for the signal handler: a slot's name
// is written while it is not live, and read only while it is.
struct PendingTemporary {
    char name[PATH_MAX];
    volatile sig_atomic_t live;
};
constexpr int pendingCapacity = 4;
PendingTemporary pending[pendingCapacity];
constexpr int removingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The removing signals held back while a temporary is made or put in place,
// so that a name is pending exactly while its file is ours.
struct HeldSignals {
    sigset_t previous;
};
void holdSignals(HeldSignals& held)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : removingSignals)
        sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &held.previous);
}
void releaseSignals(const HeldSignals& held) { sigprocmask(SIG_SETMASK, &held.previous, nullptr); }

// The slot now holding name, or -1 when none is free (or the name is too
// long), in which case a signal leaves that temporary.
int markPending(const std::string& name)
{
    if (name.size() >= PATH_MAX)
        return -1;
    for (int slot = 0; slot < pendingCapacity; ++slot) {
        if (pending[slot].live)
            continue;
        std::memcpy(pending[slot].name, name.c_str(), name.size() + 1);
        pending[slot].live = 1;
        return slot;
    }
    return -1;
}
void unmarkPending(int slot)
{
    if (slot >= 0)
        pending[slot].live = 0;
}

void removePendingAndEnd(int signal)
{
    for (PendingTemporary& temporary : pending)
        if (temporary.live)
            unlink(temporary.name);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal); // delivered, to end the process, once the handler returns
}

// The replaced file's owner and group where the process may give them;
// where the group cannot be kept the group gets no more than others have,
// so that no one reads the new file who could not read the old.
void keepOwnership(int fd, const struct stat& replaced)
{
    mode_t mode = replaced.st_mode & 0777;
    if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0)
        mode &= ~static_cast<mode_t>(070) | (mode & 07) << 3;
    fchmod(fd, mode);
}
#endif

// A new file of our own beside path, never one that exists (a link planted
// under the name is not followed), pending until it is put in place or
// removed: mode 0644 less the umask for a new name; for a file it replaces
// that file's permissions, owner and group, and no one else may read it
// before it has them.
int createTemporary(const std::string& path, const struct stat* replaced, OutputFile& output)
{
    const std::string stem = path + ".part" + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        output.temporary = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
        HeldSignals held;
        holdSignals(held);
        const int fd = open(output.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | noFollow | binary,
                            replaced ? 0600 : 0644);
        const int reason = errno;
        if (fd >= 0)
            output.pendingSlot = markPending(output.temporary);
        releaseSignals(held);
        if (fd >= 0 && replaced)
            keepOwnership(fd, *replaced);
        if (fd >= 0 || reason != EEXIST) {
            errno = reason;
            return fd;
        }
    }
    return -1;
}

// Removes the temporary, or with keep puts it in place; false when the
// rename fails.
bool settleTemporary(OutputFile& output, bool keep, int& reason)
{
    HeldSignals held;
    holdSignals(held);
    const bool replaced = keep && replaceFile(output.temporary, output.path);
    if (keep && !replaced)
        reason = errno;
    if (!replaced)
        unlink(output.temporary.c_str());
    unmarkPending(output.pendingSlot);
    output.pendingSlot = -1;
    releaseSignals(held);
    return replaced || !keep;
}

} // namespace

void removeTemporariesOnSignals()
{
#ifndef _WIN32
    for (const int signal : removingSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue; // ignored by whoever started us: it stays ignored
        struct sigaction removing {};
        removing.sa_handler = removePendingAndEnd;
        sigemptyset(&removing.sa_mask);
        for (const int other : removingSignals)
            sigaddset(&removing.sa_mask, other);
        sigaction(signal, &removing, nullptr);
    }
#endif
}

std::string writeFailure(const std::string& name, int errorNumber)
{
    return "cannot write " + name + ": " + std::strerror(errorNumber);
}

std::string outputName(const OutputFile& output)
{
    return output.standardOutput ? std::string("standard output") : output.path;
}

bool openOutputFile(OutputFile& output, const std::string& path, std::string& error)
{
    output = OutputFile{};
    output.path = path;
    if (path == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY); // no CR before each LF
#endif
        output.standardOutput = true;
        output.file = stdout;
        return true;
    }
    struct stat status {};
    const bool exists = statEntry(path.c_str(), &status) == 0;
    int fd;
    if (!exists || (S_ISREG(status.st_mode) && !isLink(status) && !hasOtherNames(status))) {
        fd = createTemporary(path, exists ? &status : nullptr, output);
    } else {
        // Truncated as a shell's > truncates: a regular file behind a link,
        // or one of several names of a file, which all see what is written.
        const int follow = S_ISREG(status.st_mode) && !isLink(status) ? noFollow : inPlace;
        fd = open(path.c_str(), O_WRONLY | O_TRUNC | follow | binary);
        output.temporary.clear();
    }
    if (fd < 0) {
        error = writeFailure(path, errno);
        return false;
    }
    output.file = fdopen(fd, "wb");
    if (!output.file) {
        error = writeFailure(path, errno);
        close(fd);
        if (!output.temporary.empty()) {
            int ignored = 0;
            settleTemporary(output, false, ignored);
        }
        return false;
    }
    return true;
}

bool closeOutputFile(OutputFile& output, bool keep, std::string& error)
{
    if (!output.file)
        return true;
    std::FILE* file = output.file;
    output.file = nullptr;
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    int reason = errno;
    if (!output.standardOutput && std::fclose(file) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!output.temporary.empty() && !settleTemporary(output, keep && written, reason))
        written = false;
    if (keep && !written) {
        error = writeFailure(outputName(output), reason != 0 ? reason : EIO);
        return false;
    }
    return true;
}
