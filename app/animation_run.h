// The full-screen run: one animation on the display in the mode that Res
// selects, until the host window procedure clears running.
#pragma once

#include "app/animation.h"
#include "core/settings.h"

// False when the display could not be opened; true after a whole run drawn
// with settings.
bool runAnimation(const Settings& settings);
