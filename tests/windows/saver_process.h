// Starting the cross-built quillane.scr from a test and finding its windows.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The Windows path of a file of the build (a Unix path under Wine).
std::wstring windowsPath(const char* buildPath);
// The Windows path of quillane.scr (the build's own, given at compile time).
std::wstring saverPath();

// CreateProcessW, tried up to five times, 200 ms apart: Wine under load
// now and then fails to start a program at all.
bool startProgram(const std::wstring& path, std::wstring& commandLine, bool inheritHandles, DWORD flags,
                  STARTUPINFOW& startup, PROCESS_INFORMATION& info);

struct SaverProcess {
    PROCESS_INFORMATION info{};
    bool started = false;
};

// Starts quillane.scr with the argument text (empty for none); with
// suspended, its thread waits for ResumeThread.
SaverProcess startSaver(const std::wstring& argumentText, bool suspended = false);
// The exit code once the process has ended within timeoutMs, else -1 (and
// the process is ended). Closes the process handles.
long waitForExit(SaverProcess& process, DWORD timeoutMs);
// Ends a process that is still running; harmless after waitForExit.
void endSaver(SaverProcess& process);

// The visible top-level window of that class and title, waited for up to
// timeoutMs; null when none appeared.
HWND waitForWindow(const wchar_t* className, const wchar_t* title, DWORD timeoutMs);
// The text of a window or control (WM_GETTEXT, as GetDlgItemTextW), in UTF-16.
std::wstring windowText(HWND window);
// The pixels that draw puts on a 32-bit picture of that size (a memory
// context it is given), 0x00RRGGBB, top row first.
std::vector<uint32_t> drawnPixels(int width, int height, const std::function<void(HDC)>& draw);
// The screen's pixels over a window's client area, 0x00RRGGBB, top row
// first (what the screen shows there, whichever process drew it).
std::vector<uint32_t> clientPixels(HWND window, int width, int height);
// The monitors as the system lists them now, the primary first.
std::vector<RECT> monitorRects();
