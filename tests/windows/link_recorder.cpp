// Stands for the program the shell opens a link with: writes the show
// command it was started with (from its start-up information, -1 when none
// was given) and the link, one per line in UTF-8, into the file named by its
// first argument.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/windows/win32_text.h"

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 3)
        return 2;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int showCommand = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    FILE* record = _wfopen(arguments[1], L"wb");
    if (!record)
        return 3;
    std::fprintf(record, "%d\n%s\n", showCommand, utf8FromWide(arguments[2]).c_str());
    std::fclose(record);
    return 0;
}
