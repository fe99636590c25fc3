// The window handle that follows the mode letter of an argument text: the
// system starts the preview as "/p 1234567" (or "/p:1234567") and the
// settings from its Settings button as "/c:1234567", with the decimal handle
// of its own window.
#pragma once
#include <cstdint>

// The handle after the first two characters: blanks and at most one colon,
// then decimal digits, then nothing but blanks. 0 when the text has no such
// number, when the number is 0 or when it does not fit a handle.
uintptr_t windowArgument(const char* argumentText);
