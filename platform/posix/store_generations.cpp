#include "platform/posix/store_generations.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char* const currentLink = ".current";
const char* const linkOnTheWay = ".link";

namespace {

const std::string generationPrefix = ".generation.";
constexpr size_t tokenDigits = 16;

bool allOf(const std::string& text, size_t from, size_t to, const char* characters)
{
    return to > from && text.find_first_not_of(characters, from) >= to;
}

bool isGenerationName(const std::string& name)
{
    return name.size() == generationPrefix.size() + tokenDigits && name.compare(0, generationPrefix.size(), generationPrefix) == 0 &&
           allOf(name, generationPrefix.size(), name.size(), "0123456789abcdef");
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ".NAME.PID.tmp", ".NAME.PID.old" for a value name, or ".PID.commit": what
// a save of the older form left when it was killed.
bool isOlderFormLeftover(const std::string& entry, const StoreValue* values, int count)
{
    if (entry.size() < 2 || entry[0] != '.')
        return false;
    for (const char* tail : {".commit", ".tmp", ".old"}) {
        if (!endsWith(entry, tail))
            continue;
        const size_t pidEnd = entry.size() - std::strlen(tail);
        if (tail[1] == 'c')
            return allOf(entry, 1, pidEnd, "0123456789");
        for (int i = 0; i < count; ++i) {
            const std::string stem = std::string(".") + values[i].name + ".";
            if (entry.compare(0, stem.size(), stem) == 0 && allOf(entry, stem.size(), pidEnd, "0123456789"))
                return true;
        }
    }
    return false;
}

std::string newToken()
{
    unsigned char bytes[tokenDigits / 2];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Without the kernel's randomness: the time and the process. A
        // clash only costs another try.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        uint64_t mixed = static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                         static_cast<uint64_t>(now.tv_sec) << 20 ^ static_cast<uint64_t>(getpid());
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(mixed);
            mixed >>= 8;
        }
    }
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

} // namespace

bool readCurrent(int key, std::string& name)
{
    char target[64];
    const ssize_t length = readlinkat(key, currentLink, target, sizeof target);
    if (length < 0)
        return false;
    name.assign(target, static_cast<size_t>(length));
    if (!isGenerationName(name)) {
        errno = EINVAL;
        return false;
    }
    return true;
}

int openLockedGeneration(int key, const std::string& name, int how)
{
    const int fd = openat(key, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // A file system without locks leaves the generation unlocked.
    const bool busy = flock(fd, how | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    struct stat opened, named;
    const bool there = fstat(fd, &opened) == 0 && fstatat(key, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
    if (busy || !there) {
        close(fd);
        errno = busy ? EWOULDBLOCK : ENOENT;
        return -1;
    }
    return fd;
}

int makeGeneration(int key, std::string& name)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = generationPrefix + newToken();
        if (mkdirat(key, name.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Another save's clean-up may have taken the new directory away
        // before it was locked: then a fresh one is made. The lock is
        // shared, as a load's: it keeps clean-ups away, and loads can read
        // the generation as soon as .current names it.
        const int fd = openLockedGeneration(key, name, LOCK_SH);
        if (fd >= 0)
            return fd;
        if (errno != ENOENT && errno != EWOULDBLOCK)
            return -1;
    }
    errno = EAGAIN;
    return -1;
}

void removeGeneration(int key, const std::string& name, int generation, const StoreValue* values, int count)
{
    for (int i = 0; i < count; ++i)
        unlinkat(generation, values[i].name, 0);
    unlinkat(generation, linkOnTheWay, 0);
    unlinkat(key, name.c_str(), AT_REMOVEDIR);
}

void removeUnreferenced(int key, const StoreValue* values, int count)
{
    const int listing = openat(key, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    for (const std::string& name : names) {
        if (isOlderFormLeftover(name, values, count)) {
            unlinkat(key, name.c_str(), 0);
            continue;
        }
        if (!isGenerationName(name))
            continue;
        const int generation = openLockedGeneration(key, name, LOCK_EX);
        if (generation < 0)
            continue;
        // Nobody else has it: its save has ended (or never locked it), and
        // only that save could have pointed .current at it.
        std::string current;
        if (!readCurrent(key, current) || current != name)
            removeGeneration(key, name, generation, values, count);
        close(generation);
    }
}
