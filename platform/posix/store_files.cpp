// The settings store of systems without a registry: the directory
// ${XDG_CONFIG_HOME:-$HOME/.config}/Software/Quillane stands for the key,
// and each value reads as a file of that name holding exactly the value's
// data (new directories 0700, files 0600).
//
// A save is all or nothing, and a load sees exactly one save. A save writes
// every value into a new generation directory (store_generations.h), syncs
// each file and then the directory, and switches to it with one rename: a
// new link ".current" replaces the old one, and the key directory is synced.
// Before that rename every load reads the old values, after it every one
// reads the new; a failure before it removes the new generation. Each
// value's name in the key directory is a link to ".current/NAME". A save
// killed at any moment leaves at most a generation that .current does not
// name, which the next save removes.
//
// A store of the older form, the eight values as files of the key
// directory, is read as it is; the first save switches .current to a new
// generation, then puts links in place of the files.
//
// Platform: POSIX (as store_generations.h). Limits: a value must be a
// regular file to be read.
#include "platform/store.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/store_generations.h"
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

// Writes and syncs one value into the new generation; false with errno set.
bool writeValue(int generation, const StoreValue& value)
{
    const int fd = openat(generation, value.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, value.data, value.size) && fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    return written;
}

// Moves a new link with the given text from the generation to name in the
// key directory, replacing what was there unless keep (then failing with
// EEXIST where something is); false with errno set.
bool placeLink(int key, int generation, const std::string& text, const char* name, bool keep = false)
{
    unlinkat(generation, linkOnTheWay, 0);
    if (symlinkat(text.c_str(), generation, linkOnTheWay) != 0)
        return false;
    bool moved = keep ? renameat2(generation, linkOnTheWay, key, name, RENAME_NOREPLACE) == 0
                      : renameat(generation, linkOnTheWay, key, name) == 0;
    // Where the file system has no such rename, a hard link to the new
    // link replaces nothing either.
    if (!moved && keep && errno == EINVAL && linkat(generation, linkOnTheWay, key, name, 0) == 0) {
        unlinkat(generation, linkOnTheWay, 0);
        moved = true;
    }
    if (moved)
        return true;
    const int error = errno;
    unlinkat(generation, linkOnTheWay, 0);
    errno = error;
    return false;
}

void sleepNanoseconds(long nanoseconds)
{
    const timespec wait{0, nanoseconds};
    nanosleep(&wait, nullptr);
}

// Makes each value's name in the key directory a link to its file in the
// current generation, so that the value reads as a file of its name. The
// values of the older form, files of their own there, are replaced under
// the key directory's exclusive lock, which loads reading them hold shared:
// a load reads either all of them or none. False (errno EWOULDBLOCK) when
// such a load holds the lock for more than a tenth of a second, the names
// then left as they are.
bool linkValueNames(int key, int generation, const StoreValue* values, int count)
{
    std::vector<int> unlinked;
    for (int i = 0; i < count; ++i) {
        const std::string text = std::string(currentLink) + "/" + values[i].name;
        char target[256];
        const ssize_t length = readlinkat(key, values[i].name, target, sizeof target);
        if (length < 0 || text.compare(0, std::string::npos, target, static_cast<size_t>(length)) != 0)
            unlinked.push_back(i);
    }
    if (unlinked.empty())
        return true;
    const int lock = openat(key, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0)
        return false;
    bool busy = true;
    for (int wait = 0; wait < 20 && busy; ++wait) {
        busy = flock(lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (busy)
            sleepNanoseconds(5000000);
    }
    if (!busy) {
        for (int i : unlinked)
            placeLink(key, generation, std::string(currentLink) + "/" + values[i].name, values[i].name);
        fsync(key);
    }
    close(lock);
    errno = EWOULDBLOCK;
    return !busy;
}

// The directory a load reads the values from, locked shared until the load
// ends: the generation .current names or, where there is no .current, the
// key directory itself (the older form, one file per value). -1 when
// .current is there but names nothing the store made. A save racing the
// load only makes it look again: a generation's lock is refused only while
// a save removes it, .current having moved on, and the key directory's
// only while a save turns the older form's files into links.
int openValueDirectory(int key)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name;
        if (readCurrent(key, name)) {
            const int generation = openLockedGeneration(key, name, LOCK_SH);
            if (generation >= 0)
                return generation;
            if (errno == EWOULDBLOCK) {
                sleepNanoseconds(1000000);
                continue;
            }
            // Gone because .current has moved on, or never there.
            std::string now;
            if (errno == ENOENT && readCurrent(key, now) && now != name)
                continue;
            return -1;
        }
        if (errno != ENOENT)
            return -1;
        const int directory = openat(key, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory < 0)
            return -1;
        const bool busy = flock(directory, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        // A save that made .current before the lock was taken may already
        // have put links in place of some files.
        if (!busy && !readCurrent(key, name) && errno == ENOENT)
            return directory;
        close(directory);
        if (busy)
            sleepNanoseconds(1000000);
    }
    return -1;
}

// Writes the values into a new generation and switches .current to it: the
// generation's descriptor, still locked, or -1 with the reason in failure
// (the new generation then removed, .current as it was).
int saveGeneration(int key, const std::string& path, const StoreValue* values, int count, StoreFailure& failure,
                   bool first = false)
{
    std::string name;
    const int generation = makeGeneration(key, name);
    if (generation < 0) {
        failed(failure, path, errno);
        return -1;
    }
    // Every value whole and synced, then the generation's directory, before
    // .current names it.
    std::string failedPlace;
    int error = 0;
    for (int i = 0; i < count && failedPlace.empty(); ++i) {
        if (!writeValue(generation, values[i])) {
            error = errno;
            failedPlace = path + "/" + values[i].name;
        }
    }
    if (failedPlace.empty() && fsync(generation) != 0) {
        error = errno;
        failedPlace = path;
    }
    // The switch: one rename replaces the pointer (or, for the first
    // generation, makes it unless another save has just made one).
    if (failedPlace.empty() && !placeLink(key, generation, name, currentLink, first)) {
        error = errno;
        failedPlace = path + "/" + currentLink;
    }
    if (!failedPlace.empty()) {
        removeGeneration(key, name, generation, values, count);
        close(generation);
        failed(failure, failedPlace, error);
        errno = error;
        return -1;
    }
    // Every load now reads the new values: a sync that fails cannot undo that.
    fsync(key);
    return generation;
}

// The data of a value of the older form, as a load takes it: a regular file
// (a link followed) of at most olderValueLimit bytes.
constexpr uint32_t olderValueLimit = 4096;
bool readOlderValue(int key, const char* name, std::vector<unsigned char>& data)
{
    const int fd = openat(key, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status;
    data.resize(olderValueLimit + 1);
    uint32_t got = 0;
    const bool read = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                      readUpTo(fd, data.data(), olderValueLimit + 1, got) && got <= olderValueLimit;
    close(fd);
    data.resize(got);
    return read;
}

// A store of the older form is first moved, as it is, into a generation of
// its own, so that at every moment each value's name reads as one whole save.
bool moveOlderForm(int key, const std::string& path, const StoreValue* values, int count, StoreFailure& failure)
{
    std::string current;
    if (readCurrent(key, current) || errno != ENOENT)
        return true;
    std::vector<std::vector<unsigned char>> data(static_cast<size_t>(count));
    std::vector<StoreValue> older;
    for (int i = 0; i < count; ++i)
        if (readOlderValue(key, values[i].name, data[static_cast<size_t>(i)]))
            older.push_back({values[i].name, data[static_cast<size_t>(i)].data(), static_cast<uint32_t>(data[static_cast<size_t>(i)].size())});
    if (older.empty())
        return true;
    StoreFailure ignored;
    const int generation = saveGeneration(key, path, older.data(), static_cast<int>(older.size()), ignored, true);
    if (generation < 0 && errno == EEXIST)
        return true;
    if (generation < 0) {
        failure = ignored;
        return false;
    }
    // The new values wait until each name reads the older form's value
    // from the generation, so that no name can read a new value while a
    // load still reads the older form's files.
    const bool linked = linkValueNames(key, generation, values, count);
    close(generation);
    return linked || failed(failure, path, errno);
}

bool saveInto(int key, const std::string& path, const StoreValue* values, int count, StoreFailure& failure)
{
    for (int i = 0; i < count; ++i) {
        if (!validName(values[i].name))
            return failed(failure, path + "/" + values[i].name, EINVAL);
        // A directory in the way of a value's name would keep the value
        // from being read as a file of that name.
        struct stat status;
        if (fstatat(key, values[i].name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode))
            return failed(failure, path + "/" + values[i].name, EISDIR);
    }
    if (!moveOlderForm(key, path, values, count, failure))
        return false;
    const int generation = saveGeneration(key, path, values, count, failure);
    if (generation < 0)
        return false;
    linkValueNames(key, generation, values, count);
    removeUnreferenced(key, values, count);
    close(generation);
    return true;
}

} // namespace

bool storeOpenForReading(StoreReader& reader)
{
    const std::string path = keyDirectory();
    if (path.empty())
        return false;
    const int key = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (key < 0)
        return false;
    const int values = openValueDirectory(key);
    close(key);
    if (values < 0)
        return false;
    reader = new DirectoryReader{values};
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
