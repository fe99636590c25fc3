// The shared program's entry points: the only calls a platform makes up into
// the program above it (app/). A platform's entry point starts the program
// (startQuillane, or startQuillaneAsHack for a hack's command line), and the
// platform reports what happens to the host window (hostWindowEvent) and in
// the settings dialog (settingsDialogEvent); everything else the program
// hands down, as the arguments of the contract calls in platform/*.h.
#pragma once
#include <cstdint>

#include "platform/dialog_controls.h"
#include "platform/host_events.h"

// The program, called once by the platform's entry point (main, WinMain)
// with the argument text (as Windows passes it to a screen saver: "/s",
// "/c", "/p 1234"...) and the show command of its window; returns the exit
// code. moduleInstance is handed back to registerHostClass and
// createHostWindow.
int32_t startQuillane(void* moduleInstance, const char* argumentText, int32_t showCommand);
// The program started as an xscreensaver hack, when the command line (argc
// and argv as main has them) is a hack's: its first argument one of the
// hack's flags (-root, -window-id, -fps, a setting's flag). False when it is
// not; else true with the exit code in exitCode: the run's, or 2 for a
// malformed command line, which standard error names.
bool startQuillaneAsHack(int argc, const char* const* argv, int32_t& exitCode);

// What happened to the host window, and the keys and pointer moves over the
// cover windows (with positions measured from the host window's corner):
// the platform reports each event as it learns of it, inside pumpHostEvents
// (platform/window.h) or inside any other call of its own.
void hostWindowEvent(const HostEvent& event);

// What happened in the settings dialog: opened, an arrow bar stepped, a
// button pressed. The program answers through the control calls of
// platform/dialog_controls.h.
void settingsDialogEvent(DialogHandle dialog, const DialogEvent& event);
