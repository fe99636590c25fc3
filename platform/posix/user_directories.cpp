// Platform: POSIX (any; the store and the single-instance lock).
//
// Provides: the XDG base directories and the making of the user's own
// directories (see user_directories.h).
//
// Limits: absolute paths only.
//
// Libraries: the C library (getenv, mkdir).
#include "platform/posix/user_directories.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

std::string xdgBaseDirectory(const char* variable, const char* homeSubdirectory)
{
    const char* base = std::getenv(variable);
    if (base && base[0] == '/')
        return base;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return {};
    return std::string(home) + "/" + homeSubdirectory;
}

bool makeUserDirectories(const std::string& path, std::string& failedPart)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            failedPart = part;
            return false;
        }
        if (slash == std::string::npos)
            return true;
    }
}
