// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: UTF-8 texts of the shared code as the UTF-16 texts of the Win32 "W"
// calls.
//
// Limits: a text that is not UTF-8 gives an empty text.
//
// Libraries: kernel32.
#pragma once
#include <string>

std::wstring wideFromUtf8(const char* text);
std::string utf8FromWide(const wchar_t* text);
