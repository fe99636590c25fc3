// The settings store of systems without a registry: the directory
// ${XDG_CONFIG_HOME:-$HOME/.config}/Software/Quillane stands for the key,
// and each value is a file of that name holding exactly the value's data.
// Values are replaced atomically: a temporary file in the same directory is
// written, synced and renamed over the old one.
#include "platform/store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t storeFailure = 2; // ERROR_FILE_NOT_FOUND, as the registry says

struct DirectoryKey {
    int directory = -1;
};

// The directory that stands for the key; empty when no home is known.
std::string keyDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return {};
        base = std::string(home) + "/.config";
    }
    return base + "/Software/Quillane";
}

// Value names are plain file names in the key's directory.
bool validName(const char* name)
{
    return name[0] != '\0' && name[0] != '.' && std::strchr(name, '/') == nullptr;
}

int32_t openDirectory(const std::string& path, StoreKey& key)
{
    if (path.empty())
        return storeFailure;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return storeFailure;
    key = new DirectoryKey{fd};
    return 0;
}

// Makes every missing directory of path, the new ones readable only by the user.
bool makeDirectories(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool writeAll(int fd, const unsigned char* data, uint32_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<uint32_t>(written);
    }
    return true;
}

int directoryOf(StoreKey key) { return static_cast<DirectoryKey*>(key)->directory; }

} // namespace

int32_t storeOpenKey(StoreKey& key) { return openDirectory(keyDirectory(), key); }

int32_t storeCreateKey(StoreKey& key)
{
    const std::string path = keyDirectory();
    if (path.empty() || !makeDirectories(path))
        return storeFailure;
    return openDirectory(path, key);
}

int32_t storeQueryValue(StoreKey key, const char* name, unsigned char* buffer, uint32_t& size)
{
    if (!key || !validName(name))
        return storeFailure;
    const int fd = openat(directoryOf(key), name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return storeFailure;
    struct stat status;
    int32_t result = storeFailure;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // One byte more than the buffer tells a value that is too long.
        unsigned char data[64];
        const uint32_t want = size < sizeof data - 1 ? size + 1 : static_cast<uint32_t>(sizeof data);
        uint32_t got = 0;
        bool readFailed = false;
        while (got < want) {
            const ssize_t n = read(fd, data + got, want - got);
            if (n < 0 && errno == EINTR)
                continue;
            // A file whose reads fail holds no value; taking what came
            // before the error would load a text the store never held.
            readFailed = n < 0;
            if (n <= 0)
                break;
            got += static_cast<uint32_t>(n);
        }
        if (readFailed) {
            result = storeFailure;
        } else if (got <= size) {
            std::memcpy(buffer, data, got);
            size = got;
            result = 0;
        } else {
            result = 234; // ERROR_MORE_DATA
        }
    }
    close(fd);
    return result;
}

int32_t storeSetValue(StoreKey key, const char* name, const unsigned char* data, uint32_t size)
{
    if (!key || !validName(name))
        return storeFailure;
    const int directory = directoryOf(key);
    char temporary[96];
    std::snprintf(temporary, sizeof temporary, ".%s.%ld.tmp", name, static_cast<long>(getpid()));
    // Whatever holds the temporary name (a leftover of a killed save, a
    // link, a FIFO that would wait for a reader for ever) goes first, and
    // the file is made afresh.
    unlinkat(directory, temporary, 0);
    const int fd = openat(directory, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return storeFailure;
    const bool written = writeAll(fd, data, size) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || renameat(directory, temporary, directory, name) != 0) {
        unlinkat(directory, temporary, 0);
        return storeFailure;
    }
    return 0;
}

void storeCloseKey(StoreKey key)
{
    auto* directoryKey = static_cast<DirectoryKey*>(key);
    if (!directoryKey)
        return;
    fsync(directoryKey->directory);
    close(directoryKey->directory);
    delete directoryKey;
}
