// Platform: POSIX (any).
//
// Provides: the single-instance lock (instance_lock.h): an exclusive flock
// on a lock file named after the product, held until the process ends. The
// kernel frees the lock when the process dies in any way, and only one of
// any number of simultaneous starts can win it.
//
// The lock lives where only the user can write: $XDG_RUNTIME_DIR, or else
// ${XDG_CACHE_HOME:-$HOME/.cache}/quillane, made 0700. A directory that is
// not the user's own and closed to others, or a lock file the user does not
// own, is refused: another user must be able neither to hold the user's lock
// nor to hand the user one of theirs. The saver then runs without the test,
// and says why, rather than letting anyone else keep it from starting.
//
// Limits: the lock is per user and per lock directory: two sessions with
// different XDG_RUNTIME_DIR (or one with it and one without) do not see each
// other.
//
// Libraries: the C library (open, openat, flock).
#include "platform/posix/instance_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/user_directories.h"

namespace {

constexpr const char* lockName = "quillane.lock";

// Open for the life of the process; never closed, so the lock is held.
int instanceLock = -1;

struct LockDirectory {
    int fd = -1;
    std::string path;
    std::string problem; // why there is none, when fd < 0
};

// Opens path as a directory, never through a symbolic link, and checks that
// it is the user's own and that nobody else may enter it.
LockDirectory openOwnDirectory(const std::string& path)
{
    LockDirectory d{-1, path, {}};
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        d.problem = std::string("cannot open the directory: ") + std::strerror(errno);
        return d;
    }
    struct stat status;
    char why[128] = "";
    if (fstat(fd, &status) != 0)
        std::snprintf(why, sizeof why, "cannot examine the directory: %s", std::strerror(errno));
    else if (status.st_uid != getuid())
        std::snprintf(why, sizeof why, "the directory belongs to user %lu, not to this user",
                      static_cast<unsigned long>(status.st_uid));
    else if ((status.st_mode & 077) != 0)
        std::snprintf(why, sizeof why, "the directory is open to other users (mode %04o, not 0700)",
                      static_cast<unsigned>(status.st_mode & 07777));
    if (why[0]) {
        close(fd);
        d.problem = why;
        return d;
    }
    d.fd = fd;
    return d;
}

LockDirectory lockDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        LockDirectory d = openOwnDirectory(runtime);
        if (d.fd >= 0)
            return d;
        // Not a usable runtime directory: the cache directory serves instead.
    }
    const std::string cache = xdgBaseDirectory("XDG_CACHE_HOME", ".cache");
    if (cache.empty())
        return {-1, "${XDG_CACHE_HOME:-$HOME/.cache}/quillane", "no home directory is set (HOME)"};
    const std::string path = cache + "/quillane";
    // A directory that cannot be made is reported when it cannot be opened.
    std::string failedPart;
    makeUserDirectories(path, failedPart);
    return openOwnDirectory(path);
}

void runUnguarded(const std::string& path, const std::string& problem)
{
    std::fprintf(stderr, "quillane: no safe lock file at %s (%s); starting without the single-instance test\n",
                 path.c_str(), problem.c_str());
}

} // namespace

bool otherProcessHoldsInstanceLock()
{
    LockDirectory directory = lockDirectory();
    if (directory.fd < 0) {
        runUnguarded(directory.path, directory.problem);
        return false;
    }
    const std::string path = directory.path + "/" + lockName;
    // Close-on-exec: a browser started from the dialog must not keep the lock.
    const int fd = openat(directory.fd, lockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    const int openError = errno;
    close(directory.fd);
    if (fd < 0) {
        runUnguarded(path, std::string("cannot open it: ") + std::strerror(openError));
        return false;
    }
    struct stat status;
    char why[128] = "";
    if (fstat(fd, &status) != 0)
        std::snprintf(why, sizeof why, "cannot examine it: %s", std::strerror(errno));
    else if (!S_ISREG(status.st_mode))
        std::snprintf(why, sizeof why, "it is not a plain file");
    else if (status.st_uid != getuid())
        std::snprintf(why, sizeof why, "it belongs to user %lu, not to this user",
                      static_cast<unsigned long>(status.st_uid));
    if (why[0]) {
        close(fd);
        runUnguarded(path, why);
        return false;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held;
    }
    instanceLock = fd;
    return false;
}
