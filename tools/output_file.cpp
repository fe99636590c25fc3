/*
 * Opens and closes one output so that a regular file is replaced only when its new content is
 * complete. Opening picks standard output, a temporary beside the target, or the target itself,
 * written in place. The temporary's name kept in OutputFile tells closing which route was taken:
 * when it is set, closing renames or removes that file.
 */
#include "tools/output_file.h"

#include <cerrno>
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
bool replaceFile(const std::string& temporary, const std::string& path)
{
    return MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
#else
// A terminal opened by name must not become the controlling terminal, and a program started
// meanwhile must not inherit the descriptor.
constexpr int inPlace = O_CLOEXEC | O_NOCTTY;
constexpr int noFollow = O_NOFOLLOW | inPlace;
constexpr int binary = 0;
int statEntry(const char* path, struct stat* status) { return lstat(path, status); }
bool isLink(const struct stat& status) { return S_ISLNK(status.st_mode); }
bool replaceFile(const std::string& temporary, const std::string& path)
{
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
#endif

// A new file of our own beside path, never one that exists (a link planted
// under the name is not followed): mode 0644 less the umask.
int createTemporary(const std::string& path, std::string& temporary)
{
    // Staying in the target's directory keeps the rename within one file system. For out.png in
    // process 41 the names tried are out.png.part41, out.png.part41-1 and so on to -99.
    const std::string stem = path + ".part" + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | noFollow | binary, 0644);
        // Only a taken name is worth another try; any other error goes to the caller at once, with
        // errno still set.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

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
    // A failed stat counts as a new file: if the directory is missing, creating the temporary
    // fails and gives the reason.
    if (!exists || (S_ISREG(status.st_mode) && !isLink(status))) {
        fd = createTemporary(path, output.temporary);
    } else {
        // Truncated as a shell's > truncates: a regular file behind a link.
        fd = open(path.c_str(), O_WRONLY | O_TRUNC | inPlace | binary);
        output.temporary.clear();
    }
    if (fd < 0) {
        error = writeFailure(path, errno);
        return false;
    }
    output.file = fdopen(fd, "wb");
    if (!output.file) {
        // The message is built before close and unlink, which may change errno.
        error = writeFailure(path, errno);
        close(fd);
        if (!output.temporary.empty())
            unlink(output.temporary.c_str());
        return false;
    }
    return true;
}

bool closeOutputFile(OutputFile& output, bool keep, std::string& error)
{
    if (!output.file)
        return true;
    std::FILE* file = output.file;
    // Cleared first, so a second close finds no file and returns true.
    output.file = nullptr;
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    int reason = errno;
    // The stream is closed even when the flush failed, and the first reason is kept. Standard
    // output is flushed but stays open.
    if (!output.standardOutput && std::fclose(file) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!output.temporary.empty()) {
        if (keep && written && !replaceFile(output.temporary, output.path)) {
            written = false;
            reason = errno;
        }
        if (!keep || !written)
            unlink(output.temporary.c_str());
    }
    if (keep && !written) {
        error = writeFailure(outputName(output), reason != 0 ? reason : EIO);
        return false;
    }
    return true;
}
