// The answers to `quillane --help` and `quillane --version`, as Linux
// programs give them. Only these two arguments, each alone, are answered;
// every other argument text chooses the mode by its second character.
#pragma once

// The text to print on standard output for this command line, or null when
// the arguments go to the start-up as usual.
const char* programInformation(int argc, const char* const* argv);
