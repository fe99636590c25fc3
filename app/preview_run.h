// The live preview: the animation drawn small into a child of the system's
// little monitor picture, until that window goes away or the preview is
// closed.
#pragma once

#include "core/settings.h"
#include "platform/handles.h"

// Draws the animation with settings at the size of parent's client area (the
// figure filling Zoom % of it), at most 30 frames a second. Returns when the
// preview's window is gone; at once when it cannot be made.
void runPreview(GivenWindow parent, const Settings& settings);
