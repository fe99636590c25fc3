// Platform: POSIX (any; the store and the single-instance lock).
//
// Provides: the user's own directories: an XDG base directory
// ($XDG_CONFIG_HOME, $XDG_CACHE_HOME, or its place under $HOME), and the
// making of a directory with every missing parent, readable only by the user.
//
// Limits: absolute paths only: a relative base or home is taken as unset.
//
// Libraries: the C library (getenv, mkdir).
#pragma once
#include <string>

// $variable when it is an absolute path, else $HOME/homeSubdirectory when
// HOME is one; empty when neither is.
std::string xdgBaseDirectory(const char* variable, const char* homeSubdirectory);

// Makes every missing directory of the absolute path, the new ones 0700;
// false with errno set and failedPart naming the directory that could not
// be made.
bool makeUserDirectories(const std::string& path, std::string& failedPart);
