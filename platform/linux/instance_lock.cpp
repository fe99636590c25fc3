// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the single-instance test on Linux: an exclusive flock on a lock
// file named after the product, held until the process ends. The kernel frees
// the lock when the process dies in any way, and only one of any number of
// simultaneous starts can win it.
//
// Limits: the lock is per user and per runtime directory: two sessions with
// different XDG_RUNTIME_DIR do not see each other.
//
// Libraries: the C library (open, flock).
#include "app/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Open for the life of the process; never closed, so the lock is held.
int instanceLock = -1;

void lockFilePath(char (&path)[512])
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' &&
        std::snprintf(path, sizeof path, "%s/quillane.lock", runtime) < static_cast<int>(sizeof path))
        return;
    std::snprintf(path, sizeof path, "/tmp/quillane-%lu.lock", static_cast<unsigned long>(getuid()));
}

} // namespace

bool otherInstanceRunning()
{
    char path[512];
    lockFilePath(path);
    // Close-on-exec: a browser started from the dialog must not keep the lock.
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // No lock can be taken (an unwritable directory, another user's
        // file): run unguarded rather than never.
        std::fprintf(stderr, "quillane: cannot open the lock file %s, starting without the single-instance test\n",
                     path);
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
