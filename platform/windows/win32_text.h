// UTF-8 texts of the shared code as the UTF-16 texts of the Win32 "W" calls.
#pragma once
#include <string>

std::wstring wideFromUtf8(const char* text);
std::string utf8FromWide(const wchar_t* text);
