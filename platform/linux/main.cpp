// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the Linux entry point: the arguments, joined by single spaces, are
// the argument text of the shared start-up ("quillane /s" runs the saver,
// "quillane" or "quillane /c" opens the settings dialog). A window id after
// -window-id or --window-id is the window to draw in.
//
// Limits: no /p preview: an argument text with another second character runs
// nothing.
//
// Libraries: the C++ standard library.
#include <string>

#include "app/startup.h"
#include "app/settings_dialog.h"
#include "platform/linux/given_window.h"

int main(int argc, char** argv)
{
    takeGivenWindowArgument(argc, argv);
    std::string argumentText;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            argumentText += ' ';
        argumentText += argv[i];
    }
    return startQuillane(nullptr, argumentText.c_str(), showNormal);
}
