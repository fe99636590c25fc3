// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: UTF-8 texts of the shared code as the UTF-16 texts of the Win32 "W"
// calls, and back.
//
// Limits: a text that is not UTF-8 gives an empty text.
//
// Libraries: kernel32 (MultiByteToWideChar, WideCharToMultiByte).
#include "platform/windows/win32_text.h"

#include <windows.h>

std::wstring wideFromUtf8(const char* text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

std::string utf8FromWide(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(length - 1));
    return narrow;
}
