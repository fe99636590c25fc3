// Start-up: refuses a second instance, remembers the foreground window,
// makes the host window, loads the settings, runs one mode from the
// argument text and ends with the common end.
#pragma once
#include <cstdint>

#include "platform/entry_points.h"
#include "platform/startup_services.h"

enum class RunMode { settingsDialog, animation, preview, none };

// The mode the argument text asks for: a second character of C or c, or an
// empty text, opens the dialog; a second character of S or s runs the
// animation; P or p draws the live preview into the window whose handle
// follows; anything else runs nothing.
RunMode chooseRunMode(const char* argumentText);

// The program is startQuillane (platform/entry_points.h), and as an
// xscreensaver hack startQuillaneAsHack. The preview stands outside the
// single-instance rule: it makes no host window and is not seen by other
// starts; a preview whose window argument names no window runs nothing.
// hack, when given, is the command line of an xscreensaver hack: its
// settings replace loaded ones for this run only, and -fps shows the frame
// rate.
struct HackArguments;
int32_t startQuillaneRun(void* moduleInstance, const char* argumentText, int32_t showCommand,
                         const HackArguments* hack);

