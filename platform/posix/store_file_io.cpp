/*
 * Helpers for the store's file work: the write and read loops hide interrupted and partial calls
 * and leave errno set on failure, for failed to turn into a StoreFailure.
 */
#include "platform/posix/store_file_io.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

bool validName(const char* name)
{
    // Refusing a leading dot also keeps value names apart from the store's own .current, .link and
    // .generation. entries.
    return name[0] != '\0' && name[0] != '.' && std::strchr(name, '/') == nullptr;
}

bool writeAll(int fd, const unsigned char* data, uint32_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A zero return sets no errno, so the caller would otherwise report a stale error.
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<uint32_t>(written);
    }
    return true;
}

bool readUpTo(int fd, unsigned char* data, uint32_t count, uint32_t& got)
{
    got = 0;
    while (got < count) {
        const ssize_t n = read(fd, data + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // End of file counts as success; only got below count shows it.
        if (n == 0)
            return true;
        got += static_cast<uint32_t>(n);
    }
    return true;
}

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

void sleepNanoseconds(long nanoseconds)
{
    // With tv_sec fixed at 0, nanoseconds must stay within 0 to 999999999; a signal may end the
    // wait early.
    const timespec wait{0, nanoseconds};
    nanosleep(&wait, nullptr);
}
