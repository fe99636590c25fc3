// How quillane.scr starts: the argument text chooses the mode, a second
// instance ends at once, and a display that cannot be opened is reported.
#include <windows.h>

#include <cstring>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows/win32_text.h"
#include "app/dialog_template.h"
#include "tests/windows/registry_fixture.h"
#include "tests/windows/saver_process.h"

namespace {

constexpr DWORD timeout = 20000;

std::wstring dialogTitle() { return wideFromUtf8(settingsDialogTemplate.title); }

using SaverStart = SettingsKeyTest;

TEST_F(SaverStart, ArgumentsWithoutAModeEndAtOnceWithZero)
{
    for (const wchar_t* argumentText : {L"/p 1234", L"/a", L"s", L"/x"}) {
        SCOPED_TRACE(utf8FromWide(argumentText));
        SaverProcess saver = startSaver(argumentText);
        ASSERT_TRUE(saver.started);
        EXPECT_EQ(waitForExit(saver, timeout), 0);
    }
    bool exists = true;
    readSettingsKey(&exists);
    EXPECT_FALSE(exists);
}

TEST_F(SaverStart, DialogArgumentsOpenTheDialogAndASecondStartEndsAtOnce)
{
    for (const wchar_t* argumentText : {L"/c", L"-C", L"/c:1234", L""}) {
        SCOPED_TRACE(utf8FromWide(argumentText));
        SaverProcess first = startSaver(argumentText);
        ASSERT_TRUE(first.started);
        const HWND dialog = waitForWindow(L"#32770", dialogTitle().c_str(), timeout);
        ASSERT_NE(dialog, nullptr);
        // The host window waits just beyond the right edge of the screen.
        const HWND host = FindWindowA("Quillane", "Quillane");
        ASSERT_NE(host, nullptr) << "no host window";
        RECT place{};
        GetWindowRect(host, &place);
        EXPECT_EQ(place.left, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(place.top, 0);
        EXPECT_EQ(place.right - place.left, 100);
        EXPECT_EQ(place.bottom - place.top, 100);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(host, GWL_STYLE)) & (WS_POPUP | WS_CHILD | WS_CAPTION),
                  static_cast<DWORD>(WS_POPUP));
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), host) << "the dialog belongs to the host window";

        SaverProcess second = startSaver(L"/s");
        EXPECT_EQ(waitForExit(second, timeout), 0);
        EXPECT_TRUE(IsWindow(dialog)) << "the second start disturbed the first";

        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_EQ(waitForExit(first, timeout), 0);
    }
}

TEST_F(SaverStart, ADisplayThatCannotOpenIsReportedAndTheProgramEndsWithZero)
{
    writeSettingsKey({textValue("Res", "4")}); // no display mode: 0 x 0 at 0 bits
    SaverProcess saver = startSaver(L"/s");
    ASSERT_TRUE(saver.started);
    const HWND box = waitForWindow(L"#32770", L"ERROR", timeout);
    ASSERT_NE(box, nullptr) << "no message box with the caption ERROR";
    std::wstring message;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring text = windowText(child);
        if (text.rfind(L"Direct Draw Init Failed (", 0) == 0)
            message = text;
    }
    // "Direct Draw Init Failed (%08lx)\n": eight lowercase hex digits.
    const std::wstring prefix = L"Direct Draw Init Failed (";
    ASSERT_GE(message.size(), prefix.size() + 9) << utf8FromWide(message.c_str());
    const std::wstring code = message.substr(prefix.size(), 8);
    for (wchar_t c : code)
        EXPECT_TRUE(std::iswdigit(c) || (c >= L'a' && c <= L'f')) << utf8FromWide(message.c_str());
    EXPECT_EQ(code, L"80070057") << "DDERR_INVALIDPARAMS";
    EXPECT_EQ(message.substr(prefix.size() + 8, 1), L")");

    EXPECT_EQ(WaitForSingleObject(saver.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the program must wait for the message to be closed";
    // The run hid the cursor before it opened the display; it is shown
    // again over the message, so that OK can be aimed at.
    CURSORINFO cursor = {};
    cursor.cbSize = sizeof cursor;
    ASSERT_TRUE(GetCursorInfo(&cursor));
    EXPECT_TRUE(cursor.flags & CURSOR_SHOWING) << "the cursor is hidden over the message";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(waitForExit(saver, timeout), 0);
}

} // namespace

namespace {

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(SaverStart, TheForegroundGoesBackToTheWindowThatHadIt)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuillaneForegroundTest";
    RegisterClassW(&windowClass);
    const HWND mine = CreateWindowExW(0, windowClass.lpszClassName, L"foreground test", WS_POPUP | WS_VISIBLE, 10, 10,
                                      200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(mine, nullptr);
    SetForegroundWindow(mine);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    ASSERT_EQ(GetForegroundWindow(), mine);

    SaverProcess saver = startSaver(L"/c");
    ASSERT_TRUE(saver.started);
    const HWND dialog = waitForWindow(L"#32770", dialogTitle().c_str(), timeout);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(GetForegroundWindow(), mine) << "the dialog should have taken the foreground";
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(waitForExit(saver, timeout), 0);
    for (int i = 0; i < 40 && GetForegroundWindow() != mine; ++i) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(50);
    }
    EXPECT_EQ(GetForegroundWindow(), mine);
    DestroyWindow(mine);
}

} // namespace

namespace {

// Waits up to timeoutMs for the saver's run to hold the screen: its host
// window, which the exclusive mode makes cover the 640 x 480 screen.
bool waitForRun(const SaverProcess& saver, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < deadline) {
        if (WaitForSingleObject(saver.info.hProcess, 0) == WAIT_OBJECT_0)
            return false;
        RECT place{};
        const HWND host = FindWindowA("Quillane", "Quillane");
        if (host && GetWindowRect(host, &place) && place.left == 0 && place.top == 0 && place.right == 640 &&
            place.bottom == 480)
            return true;
        Sleep(50);
    }
    return false;
}

// Ends the saver when a test stops early.
struct SaverGuard {
    SaverProcess& saver;
    ~SaverGuard() { endSaver(saver); }
};

// Handles this thread's messages while waiting up to timeoutMs for the
// process to end; the milliseconds it took, or -1.
long waitPumping(const SaverProcess& saver, DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (WaitForSingleObject(saver.info.hProcess, 10) == WAIT_OBJECT_0)
            return static_cast<long>(elapsed);
        if (elapsed > timeoutMs)
            return -1;
    }
}

// Starts /s and waits until it holds the screen and still runs a moment later.
testing::AssertionResult startRun(SaverProcess& saver, DWORD settleMs)
{
    saver = startSaver(L"/s");
    if (!saver.started)
        return testing::AssertionFailure() << "quillane.scr did not start";
    if (!waitForRun(saver, timeout))
        return testing::AssertionFailure() << "the run did not take the screen in 640x480";
    Sleep(settleMs);
    if (WaitForSingleObject(saver.info.hProcess, 0) != WAIT_TIMEOUT)
        return testing::AssertionFailure() << "the run ended by itself";
    return testing::AssertionSuccess();
}

// The windows of the class QuillaneCover that the saver's process makes
// while the hook below is set. The hook runs out of context: its events
// reach this thread's message retrieval (waitPumping).
std::vector<HWND> coversMade;

void CALLBACK noteCoverMade(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD)
{
    char name[32] = "";
    if (object == OBJID_WINDOW && GetClassNameA(window, name, sizeof name) && std::strcmp(name, "QuillaneCover") == 0)
        coversMade.push_back(window);
}

TEST_F(SaverStart, ARunThatLosesTheForegroundEndsWithinASecondAndTheNextRunStarts)
{
    SaverProcess saver;
    SaverGuard guard{saver};
    ASSERT_TRUE(startRun(saver, 1000));

    // Another program takes the foreground, as Alt+Tab would. With two
    // monitors its window opens on the second one, which the run covers:
    // the run must not cover it again once it has lost the foreground.
    RECT place{10, 10, 210, 110};
    const std::vector<RECT> monitors = monitorRects();
    if (monitors.size() >= 2)
        OffsetRect(&place, monitors[1].left, monitors[1].top);
    coversMade.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, noteCoverMade,
                                               saver.info.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuillaneTakesTheForeground";
    RegisterClassW(&windowClass);
    const HWND mine = CreateWindowExW(0, windowClass.lpszClassName, L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      place.left, place.top, place.right - place.left, place.bottom - place.top,
                                      nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(SetForegroundWindow(mine));
    const long took = waitPumping(saver, timeout);
    UnhookWinEvent(hook);
    EXPECT_GE(took, 0) << "the run went on after losing the foreground";
    EXPECT_LE(took, 1000) << "the run took " << took << " ms to end after losing the foreground";
    EXPECT_EQ(waitForExit(saver, timeout), 0) << "the exit code is the deactivation's wParam";
    EXPECT_TRUE(coversMade.empty()) << coversMade.size()
                                    << " windows made over a monitor after the run had lost the foreground ("
                                    << monitors.size() << " monitors)";
    DestroyWindow(mine);

    // The window of the ended run is gone: the next start runs.
    SaverProcess next;
    SaverGuard nextGuard{next};
    ASSERT_TRUE(startRun(next, 500)) << "the next /s";
    const HWND host = FindWindowA("Quillane", "Quillane");
    ASSERT_NE(host, nullptr);
    PostMessageW(host, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(waitForExit(next, timeout), 'A');
}

} // namespace

namespace {

BOOL CALLBACK collectHostWindow(HWND window, LPARAM context)
{
    char name[16] = "";
    if (GetClassNameA(window, name, sizeof name) && std::strcmp(name, "Quillane") == 0)
        reinterpret_cast<std::set<HWND>*>(context)->insert(window);
    return TRUE;
}

TEST_F(SaverStart, OfTwentySimultaneousStartsExactlyOneRuns)
{
    // All twenty are made first and then let go together, so that each
    // looks for another instance before any has made its window.
    constexpr int starts = 20;
    std::vector<SaverProcess> savers(starts);
    for (SaverProcess& saver : savers) {
        saver = startSaver(L"/s", true);
        ASSERT_TRUE(saver.started);
    }
    for (SaverProcess& saver : savers)
        ResumeThread(saver.info.hThread);

    // Every start that passes the instance test makes a host window, which
    // lives for a good part of a second at least; they are all seen here.
    std::set<HWND> hostWindows;
    const ULONGLONG deadline = GetTickCount64() + 8000;
    while (GetTickCount64() < deadline) {
        EnumWindows(collectHostWindow, reinterpret_cast<LPARAM>(&hostWindows));
        Sleep(5);
    }
    EXPECT_EQ(hostWindows.size(), 1u) << "starts that passed the instance test";

    // The others have ended with 0; the one left holds the screen.
    int ended = 0;
    SaverProcess* running = nullptr;
    for (SaverProcess& saver : savers) {
        if (WaitForSingleObject(saver.info.hProcess, 0) == WAIT_OBJECT_0) {
            DWORD code = 1;
            GetExitCodeProcess(saver.info.hProcess, &code);
            EXPECT_EQ(code, 0u);
            ++ended;
        } else {
            running = &saver;
        }
    }
    EXPECT_EQ(ended, starts - 1);
    if (running) {
        EXPECT_TRUE(waitForRun(*running, timeout));
        if (const HWND host = FindWindowA("Quillane", "Quillane"))
            PostMessageW(host, WM_KEYDOWN, 'A', 0);
        EXPECT_EQ(waitForExit(*running, timeout), 'A');
    }
    for (SaverProcess& saver : savers)
        endSaver(saver);
}

} // namespace
