// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the given window (given_window.h): the command line's
// -window-id/--window-id (also --window-id=ID) before XSCREENSAVER_WINDOW;
// an id in decimal, octal or 0x hexadecimal.
//
// Limits: the first -window-id on the command line counts.
//
// Libraries: the C library.
#include "platform/linux/given_window.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* commandLineWindow = nullptr;
bool known = false;
unsigned long window = 0;

unsigned long parseWindow(const char* text, const char* source)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long id = std::strtoul(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || id == 0 || text[0] == '-') {
        std::fprintf(stderr, "quillane: %s \"%s\" is not a window id, making a window of its own\n", source, text);
        return 0;
    }
    return id;
}

} // namespace

void takeGivenWindowArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "-window-id") == 0 || std::strcmp(argument, "--window-id") == 0) {
            // A missing id is an empty one, which is not an id.
            commandLineWindow = i + 1 < argc ? argv[i + 1] : "";
            return;
        }
        if (std::strncmp(argument, "--window-id=", 12) == 0) {
            commandLineWindow = argument + 12;
            return;
        }
    }
}

unsigned long givenWindow()
{
    if (!known) {
        known = true;
        const char* environment = std::getenv("XSCREENSAVER_WINDOW");
        if (commandLineWindow)
            window = parseWindow(commandLineWindow, "the --window-id");
        else if (environment && *environment)
            window = parseWindow(environment, "XSCREENSAVER_WINDOW");
    }
    return window;
}
