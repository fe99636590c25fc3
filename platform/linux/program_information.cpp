// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the texts of --help (with the setting flags from the settings
// table) and --version; the version is the project's,
// given by the build as QUILLANE_VERSION.
//
// Limits: the texts are in English only.
//
// Libraries: the C library (strcmp), the C++ standard library (string).
#include "platform/linux/program_information.h"

#include <cstring>
#include <string>

#include "core/setting_texts.h"

#ifndef QUILLANE_VERSION
#error "QUILLANE_VERSION is set by the build"
#endif

namespace {

constexpr const char* versionText = "quillane " QUILLANE_VERSION "\n";

constexpr const char* helpHead =
    "Usage: quillane [/s | /c]\n"
    "       quillane [-root | -window | -window-id ID] [-fps] [SETTING FLAGS]\n"
    "A fractal screen saver: iterated-function-system figures that deform and morph.\n"
    "\n"
    "  /s          run the saver full screen\n"
    "  /c          open the settings dialog (also with no argument)\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "The mode is the second character of the arguments: s or S runs the saver,\n"
    "c or C opens the settings; any other argument exits at once.\n"
    "\n"
    "As an xscreensaver hack (the first argument is one of the flags below), it\n"
    "runs the saver, in the window xscreensaver gives it (XSCREENSAVER_WINDOW or\n"
    "-window-id ID) or full screen (-root, -window), with these settings for this\n"
    "run only, over the stored ones (numbers are moved into their ranges); each\n"
    "flag also with two dashes (--root, --zoom 30), as xscreensaver runs them:\n";

constexpr const char* helpTail =
    "  -fps                      show the frame rate and the time a frame takes\n"
    "A malformed flag or value is named on standard error, and the exit code is 2.\n"
    "\n"
    "Any key ends the saver (the exit code is the key's Windows virtual-key code),\n"
    "and so does a mouse move of more than two pixels. Alt and F10 do not.\n"
    "\n"
    "The settings live in ${XDG_CONFIG_HOME:-~/.config}/Software/Quillane/,\n"
    "one file per setting; delete the directory to go back to the defaults.\n"
    "See quillane(6).\n";

} // namespace

const char* programInformation(int argc, const char* const* argv)
{
    if (argc != 2)
        return nullptr;
    if (std::strcmp(argv[1], "--help") == 0) {
        static const std::string help = helpHead + settingFlagsHelp() + helpTail;
        return help.c_str();
    }
    if (std::strcmp(argv[1], "--version") == 0)
        return versionText;
    return nullptr;
}
