// The settings store of systems without a registry: the directory
// ${XDG_CONFIG_HOME:-$HOME/.config}/Software/Quillane stands for the key,
// and each value is a file of that name holding exactly the value's data
// (new directories 0700, files 0600).
//
// A save is all or nothing. Every value is first written to a temporary
// file in the same directory and synced; any failure there removes the
// temporaries and leaves every old value. Then a marker (".PID.commit") is
// made and synced: from then on the save counts as done. Each temporary is
// renamed over its value, the old value kept as a hard link beside it until
// all the renames have succeeded; a rename that fails takes the marker away
// and puts the old values back (those that have a hard link: all of them
// where the file system has hard links). The marker goes last.
// A process killed between the marker and its end leaves a marker whose
// process is gone: the next load or save finishes its renames, so that
// every value is new, as it is once a save has returned.
//
// Platform: POSIX (any). Limits: a value file must be a regular file to
// be read; leftovers of a killed save (hidden files) stay behind.
#include "platform/store.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/user_directories.h"

namespace {

struct DirectoryReader {
    int directory = -1;
};

// The directory that stands for the key; empty when no home is known.
std::string keyDirectory()
{
    const std::string base = xdgBaseDirectory("XDG_CONFIG_HOME", ".config");
    return base.empty() ? base : base + "/Software/Quillane";
}

// Value names are plain file names in the key's directory.
bool validName(const char* name)
{
    return name[0] != '\0' && name[0] != '.' && std::strchr(name, '/') == nullptr;
}

bool writeAll(int fd, const unsigned char* data, uint32_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<uint32_t>(written);
    }
    return true;
}

// Reads up to count bytes, fewer where the file ends; false when a read fails.
bool readUpTo(int fd, unsigned char* data, uint32_t count, uint32_t& got)
{
    got = 0;
    while (got < count) {
        const ssize_t n = read(fd, data + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        got += static_cast<uint32_t>(n);
    }
    return true;
}

// The failure of a call on place, from errno.
bool failed(StoreFailure& failure, const std::string& place, int error)
{
    switch (error) {
    case EROFS:
        failure.kind = StoreFailureKind::readOnly;
        break;
    case ENOSPC:
    case EDQUOT:
        failure.kind = StoreFailureKind::noRoom;
        break;
    case EACCES:
    case EPERM:
        failure.kind = StoreFailureKind::accessDenied;
        break;
    default:
        failure.kind = StoreFailureKind::other;
        break;
    }
    failure.detail = place + ": " + std::strerror(error);
    return false;
}

// One value of a save: its temporary file, and the link that keeps its old
// data until the save has succeeded.
struct StagedValue {
    const StoreValue* value = nullptr;
    std::string temporary;
    std::string previous;
    bool staged = false;   // the temporary holds the new data
    bool existed = false;  // the value had data before the save
    bool kept = false;     // the old data has a link under the name previous
    bool replaced = false; // the new data is in place
};

// Writes and syncs the value's temporary file; false with errno set.
bool stage(int directory, StagedValue& v)
{
    // Whatever holds the temporary name (a leftover of a killed save, a
    // link, a FIFO that would wait for a reader for ever) goes first, and
    // the file is made afresh.
    unlinkat(directory, v.temporary.c_str(), 0);
    const int fd = openat(directory, v.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    v.staged = true;
    bool written = writeAll(fd, v.value->data, v.value->size) && fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    return written;
}

// Puts back what the renames changed and removes every file the save made.
void undo(int directory, std::vector<StagedValue>& staged)
{
    for (StagedValue& v : staged) {
        // A value whose old data has no second name keeps its new data.
        if (v.replaced && v.kept)
            renameat(directory, v.previous.c_str(), directory, v.value->name);
        else if (v.replaced && !v.existed)
            unlinkat(directory, v.value->name, 0);
        if (v.staged)
            unlinkat(directory, v.temporary.c_str(), 0);
        if (v.kept)
            unlinkat(directory, v.previous.c_str(), 0);
    }
}

// The marker of a save by process pid.
std::string commitMarker(const std::string& pid) { return "." + pid + ".commit"; }

bool processGone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Finishes the saves killed after their markers were made: each temporary
// of such a save (".NAME.PID.tmp") is renamed over its value, then its old
// links and the marker go. A save whose process still runs is its own.
void finishKilledSaves(int directory)
{
    const int listing = dup(directory);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries))
        if (entry->d_name[0] == '.')
            names.emplace_back(entry->d_name);
    closedir(entries);
    for (const std::string& marker : names) {
        const std::string suffix = ".commit";
        if (marker.size() <= 1 + suffix.size() || marker.compare(marker.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string pid = marker.substr(1, marker.size() - 1 - suffix.size());
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9 || !processGone(std::stol(pid)))
            continue;
        const std::string tail = "." + pid + ".tmp", oldTail = "." + pid + ".old";
        for (const std::string& name : names) {
            const bool temporary = name.size() > 1 + tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
            const bool old = name.size() > 1 + oldTail.size() && name.compare(name.size() - oldTail.size(), oldTail.size(), oldTail) == 0;
            if (temporary) {
                const std::string value = name.substr(1, name.size() - 1 - tail.size());
                if (validName(value.c_str()))
                    renameat(directory, name.c_str(), directory, value.c_str());
            }
            if (old)
                unlinkat(directory, name.c_str(), 0);
        }
        fsync(directory);
        unlinkat(directory, marker.c_str(), 0);
    }
}

// Makes and syncs the marker that commits a save; false with errno set.
bool commit(int directory, const std::string& marker)
{
    unlinkat(directory, marker.c_str(), 0);
    const int fd = openat(directory, marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    close(fd);
    if (fsync(directory) != 0) {
        const int error = errno;
        unlinkat(directory, marker.c_str(), 0);
        errno = error;
        return false;
    }
    return true;
}

bool saveInto(int directory, const std::string& path, const StoreValue* values, int count, StoreFailure& failure)
{
    finishKilledSaves(directory);
    std::vector<StagedValue> staged(static_cast<size_t>(count));
    const std::string pid = std::to_string(static_cast<long>(getpid()));
    for (int i = 0; i < count; ++i) {
        StagedValue& v = staged[static_cast<size_t>(i)];
        v.value = &values[i];
        if (!validName(v.value->name)) {
            undo(directory, staged);
            return failed(failure, path + "/" + v.value->name, EINVAL);
        }
        std::string stem = ".";
        stem.append(v.value->name).append(".").append(pid);
        v.temporary = stem + ".tmp";
        v.previous = stem + ".old";
        if (!stage(directory, v)) {
            const int error = errno;
            undo(directory, staged);
            return failed(failure, path + "/" + v.value->name, error);
        }
    }
    for (StagedValue& v : staged) {
        // A second name for the old data, so that a failed rename can put
        // it back. Where the file system has no hard links the save goes on
        // without that second name.
        struct stat status;
        v.existed = fstatat(directory, v.value->name, &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
        unlinkat(directory, v.previous.c_str(), 0);
        v.kept = v.existed && linkat(directory, v.value->name, directory, v.previous.c_str(), 0) == 0;
    }
    const std::string marker = commitMarker(pid);
    if (!commit(directory, marker)) {
        const int error = errno;
        undo(directory, staged);
        return failed(failure, path + "/" + marker, error);
    }
    for (StagedValue& v : staged) {
        if (renameat(directory, v.temporary.c_str(), directory, v.value->name) != 0) {
            const int error = errno;
            unlinkat(directory, marker.c_str(), 0);
            fsync(directory);
            undo(directory, staged);
            fsync(directory);
            return failed(failure, path + "/" + v.value->name, error);
        }
        v.staged = false;
        v.replaced = true;
    }
    for (StagedValue& v : staged)
        if (v.kept)
            unlinkat(directory, v.previous.c_str(), 0);
    // Every value is in place now: a sync that fails cannot undo that.
    fsync(directory);
    unlinkat(directory, marker.c_str(), 0);
    return true;
}

} // namespace

bool storeOpenForReading(StoreReader& reader)
{
    const std::string path = keyDirectory();
    if (path.empty())
        return false;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    finishKilledSaves(fd);
    reader = new DirectoryReader{fd};
    return true;
}

bool storeQueryValue(StoreReader reader, const char* name, unsigned char* buffer, uint32_t& size)
{
    if (!reader || !validName(name))
        return false;
    const int fd = openat(static_cast<DirectoryReader*>(reader)->directory, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status;
    bool result = false;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // A file whose reads fail holds no value: taking what came before
        // the error would load a text the store never held. One byte more
        // than the buffer holds tells a value that is too long.
        uint32_t got = 0, beyond = 0;
        unsigned char probe;
        if (readUpTo(fd, buffer, size, got) && readUpTo(fd, &probe, 1, beyond) && beyond == 0) {
            size = got;
            result = true;
        }
    }
    close(fd);
    return result;
}

void storeClose(StoreReader reader)
{
    auto* directoryReader = static_cast<DirectoryReader*>(reader);
    if (!directoryReader)
        return;
    close(directoryReader->directory);
    delete directoryReader;
}

bool storeSaveValues(const StoreValue* values, int count, StoreFailure& failure)
{
    const std::string path = keyDirectory();
    if (path.empty()) {
        failure.kind = StoreFailureKind::noPlace;
        failure.detail = "neither XDG_CONFIG_HOME nor HOME is an absolute path";
        return false;
    }
    std::string failedPart;
    if (!makeUserDirectories(path, failedPart))
        return failed(failure, failedPart, errno);
    const int directory = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return failed(failure, path, errno);
    const bool saved = saveInto(directory, path, values, count, failure);
    close(directory);
    return saved;
}
