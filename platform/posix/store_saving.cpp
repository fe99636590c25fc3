#include "platform/posix/store_saving.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/store_file_io.h"
#include "platform/posix/store_generations.h"

namespace {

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

} // namespace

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
