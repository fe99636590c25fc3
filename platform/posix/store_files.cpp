// The settings store of systems without a registry: the directory
// ${XDG_CONFIG_HOME:-$HOME/.config}/Software/Quillane stands for the key,
// and each value reads as a file of that name holding exactly the value's
// data (new directories 0700, files 0600).
//
// A save is all or nothing, and a load sees exactly one save. A save
// (store_saving.h) writes every value into a new generation directory
// (store_generations.h), syncs
// each file and then the directory, and switches to it with one rename: a
// new link ".current" replaces the old one, and the key directory is synced.
// Before that rename every load reads the old values, after it every one
// reads the new; a failure before it removes the new generation. Each
// value's name in the key directory is a link to ".current/NAME". A save
// killed at any moment leaves at most a generation that .current does not
// name, which the next save removes.
//
// A store of the older form, the eight values as files of the key
// directory, is read as it is; the first save moves those values, as they
// are, into a generation of its own and puts links in place of the files,
// then saves the new values.
//
// Platform: POSIX (as store_generations.h). Limits: a value must be a
// regular file to be read.
#include "platform/store.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/store_file_io.h"
#include "platform/posix/store_generations.h"
#include "platform/posix/store_saving.h"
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
