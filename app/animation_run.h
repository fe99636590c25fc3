// The full-screen run: one animation on the display in the mode that Res
// selects, and one in a window over each further monitor, until an event of
// the host window ends the run.
#pragma once

#include "app/animation.h"
#include "core/settings.h"

// The calendar clock's seeds, plus offset (a further animation's own).
SeedClock calendarSeedClock(uint32_t offset = 0);

// Opens the display in mode on the host window once the mode is known to be
// one of the four; false, with the failure reported, when it is not or the
// display cannot be opened.
bool openDisplayInMode(const DisplayMode& mode);

// False when the display could not be opened; true after a whole run drawn
// with settings. With showFrameRate, each picture is shown with the frame
// rate and the time a frame takes drawn over it (the figure's own picture
// is left as it was drawn).
bool runAnimation(const Settings& settings, bool showFrameRate = false);
