// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the answers to `quillane --help` and `quillane --version`, as
// Linux programs give them: a short usage (the modes, the keys, where the
// settings live, xscreensaver) and the version.
//
// Limits: only these two arguments, each alone, are answered; every other
// argument text chooses the mode by its second character, as before.
//
// Libraries: the C library (strcmp).
#pragma once

// The text to print on standard output for this command line, or null when
// the arguments go to the start-up as usual.
const char* programInformation(int argc, const char* const* argv);
