// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the Linux entry point: the arguments, joined by single spaces, are
// the argument text of the shared start-up ("quillane /s" runs the saver,
// "quillane" or "quillane /c" opens the settings dialog). A window id after
// -window-id or --window-id is the window to draw in. --help and --version,
// each alone, print their text on standard output instead. A command line
// whose first word is one of the hack's flags (-root, -zoom N, -fps, ...)
// is read as xscreensaver hacks read theirs: it runs the saver with those
// settings for this run; a malformed one ends with a message and code 2.
//
// Limits: no /p preview: an argument text with another second character runs
// nothing.
//
// Libraries: the C++ standard library.
#include <cstdio>
#include <string>

#include "platform/dialog_controls.h"
#include "platform/entry_points.h"
#include "platform/linux/given_window.h"
#include "platform/linux/program_information.h"

int main(int argc, char** argv)
{
    if (const char* information = programInformation(argc, argv))
        return std::fputs(information, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    takeGivenWindowArgument(argc, argv);
    int32_t exitCode = 0;
    if (startQuillaneAsHack(argc, argv, exitCode))
        return exitCode;
    std::string argumentText;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            argumentText += ' ';
        argumentText += argv[i];
    }
    return startQuillane(nullptr, argumentText.c_str(), showNormal);
}
