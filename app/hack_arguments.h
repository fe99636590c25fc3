// The command line of an xscreensaver hack: settings for one run given as
// flags (-zoom 30, -mode 640x480x16, -no-lighting; one per row of
// settingTable), -fps, and the window flags that xscreensaver passes
// (-root, -window, -window-id ID). Every flag is taken with one dash or two
// (-root, --root), as xscreensaver's own hacks take them.
#pragma once
#include <cstdint>
#include <string>

#include "core/settings.h"

struct SettingOverrides {
    bool given[settingCount] = {};
    int32_t values[settingCount] = {}; // as the command line gave them, by settingTable row
};

struct HackArguments {
    SettingOverrides overrides;
    bool framesPerSecond = false; // -fps
};

// True when the first argument is one of the hack's flags, or any word of
// two dashes and a letter but --help and --version (which the parser then
// refuses when it is no flag); only then is the command line read the
// hack's way, so that the Windows-style arguments (/s, -s, /p 123) keep
// their meaning.
bool isHackCommandLine(int argc, const char* const* argv);
// Reads every argument after the program's name; false, with a one-line
// message in error, for an unknown flag or a malformed value.
bool parseHackArguments(int argc, const char* const* argv, HackArguments& arguments, std::string& error);
// Sets each given setting in record as a stored value is set: numbers moved
// into their ranges, flags 0 or 1.
void applySettingOverrides(const SettingOverrides& overrides, Settings& record);
