/*
 * Runs the screen saver as a child process for the tests and looks at what it puts on the screen.
 * startSaver fills a SaverProcess, whose started flag also means that its two handles are open.
 * waitForExit or endSaver must finish it, which closes the handles and clears the flag. The other
 * helpers work on windows of any process: they poll for one by class and title, read its text, or
 * copy pixels through an off-screen bitmap so that two pictures can be compared.
 */
#include "tests/windows/saver_process.h"

#include "platform/windows/win32_text.h"

std::wstring saverPath() { return windowsPath(QUILLANE_SCR_PATH); }

std::wstring windowsPath(const char* buildPath)
{
    // A Unix path under Wine: drive Z: is the root of the file system.
    std::wstring path = wideFromUtf8(buildPath);
    // For example, /build/a.scr becomes Z:\build\a.scr; a path without a leading slash gets no
    // drive, only backslashes.
    if (!path.empty() && path[0] == L'/')
        path = L"Z:" + path;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

bool startProgram(const std::wstring& path, std::wstring& commandLine, bool inheritHandles, DWORD flags,
                  STARTUPINFOW& startup, PROCESS_INFORMATION& info)
{
    // Wine under load now and then fails to start a program at all, the
    // program not being at fault; a few tries tell that from a real failure.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0)
            Sleep(200);
        // CreateProcessW may write into the command line, so it needs a modifiable buffer.
        if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, inheritHandles, flags, nullptr,
                           nullptr, &startup, &info))
            return true;
    }
    return false;
}

SaverProcess startSaver(const std::wstring& argumentText, bool suspended)
{
    SaverProcess process;
    const std::wstring path = saverPath();
    // The quotes keep a path with spaces together as the program's first argument.
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!argumentText.empty())
        commandLine += L" " + argumentText;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    process.started = startProgram(path, commandLine, false, suspended ? CREATE_SUSPENDED : 0, startup, process.info);
    return process;
}

long waitForExit(SaverProcess& process, DWORD timeoutMs)
{
    if (!process.started)
        return -1;
    long result = -1;
    if (WaitForSingleObject(process.info.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (GetExitCodeProcess(process.info.hProcess, &code))
            result = static_cast<long>(code);
    } else {
        // The result stays -1 here, so the 1 given to the killed process is not returned.
        // Termination is asynchronous, hence the second wait.
        TerminateProcess(process.info.hProcess, 1);
        WaitForSingleObject(process.info.hProcess, 5000);
    }
    CloseHandle(process.info.hThread);
    CloseHandle(process.info.hProcess);
    // A second call now returns -1 at once instead of using closed handles.
    process.started = false;
    return result;
}

void endSaver(SaverProcess& process)
{
    // With a timeout of 0, a process that has already ended only has its handles closed; a running
    // one is terminated.
    if (process.started)
        waitForExit(process, 0);
}

HWND waitForWindow(const wchar_t* className, const wchar_t* title, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        // A dialog is shown only once its controls exist and WM_INITDIALOG
        // has filled them.
        const HWND window = FindWindowW(className, title);
        if (window && IsWindowVisible(window))
            return window;
        // Checked after the search, so even a timeout of 0 looks once.
        if (GetTickCount64() >= deadline)
            return nullptr;
        Sleep(50);
    }
}

std::wstring windowText(HWND window)
{
    wchar_t text[512] = L"";
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text)); // what GetDlgItemTextW sends
    return text;
}

// The pixels that draw puts on a 32-bit picture of that size, 0x00RRGGBB,
// top row first.
std::vector<uint32_t> drawnPixels(int width, int height, const std::function<void(HDC)>& draw)
{
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    draw(memory);
    // GDI may batch drawing calls; they must be finished before the bits are read directly.
    GdiFlush();
    // Rows of 32-bit pixels have no padding, so width * height values cover the picture. They are
    // copied out because deleting the bitmap frees its bits.
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + static_cast<size_t>(width) * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The top byte carries no colour; clearing it lets pictures be compared by value.
    for (uint32_t& pixel : pixels)
        pixel &= 0x00FFFFFFu;
    return pixels;
}

std::vector<uint32_t> clientPixels(HWND window, int width, int height)
{
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return drawnPixels(width, height, [&](HDC memory) {
        const HDC screen = GetDC(nullptr);
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        ReleaseDC(nullptr, screen);
    });
}

namespace {

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<std::vector<MONITORINFO>*>(context)->push_back(info);
    // TRUE continues the enumeration, even past a monitor whose details could not be read.
    return TRUE;
}

} // namespace

std::vector<RECT> monitorRects()
{
    std::vector<MONITORINFO> found;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&found));
    std::vector<RECT> rects;
    // The primary goes to the front and the others keep their order: B, primary, C becomes
    // primary, B, C.
    for (const MONITORINFO& info : found)
        if (info.dwFlags & MONITORINFOF_PRIMARY)
            rects.insert(rects.begin(), info.rcMonitor);
        else
            rects.push_back(info.rcMonitor);
    return rects;
}
