// The live preview as the system's Screen Saver Settings starts it: a
// window of this test's own stands for the little monitor picture, and its
// handle goes to quillane.scr on the command line.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialog_template.h"
#include "platform/windows/win32_text.h"
#include "tests/windows/registry_fixture.h"
#include "tests/windows/saver_process.h"

namespace {

constexpr DWORD timeout = 20000;
constexpr int previewWidth = 152;
constexpr int previewHeight = 112;

LRESULT CALLBACK parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Delivers this thread's messages for about ms milliseconds: the preview's
// window lives in the parent's window tree.
void pumpFor(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    MSG message;
    do {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(10);
    } while (GetTickCount64() < end);
}

constexpr wchar_t whiteClass[] = L"QuillanePreviewParentTest";

void registerWhiteClass()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = parentProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = whiteClass;
    RegisterClassW(&windowClass);
}

// A top-level window whose client area is the size of the system's little
// monitor picture, painted white so that any part the preview leaves
// uncovered shows.
HWND makeParent(int left, int top)
{
    registerWhiteClass();
    const HWND window = CreateWindowExW(0, whiteClass, L"preview test", WS_POPUP | WS_VISIBLE, left, top,
                                        previewWidth, previewHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                                        nullptr);
    pumpFor(200);
    return window;
}

// The settings page's own arrangement: the little monitor picture is a child
// control of its dialog. A white top-level window at (left, top) with such a
// control inside, away from its corner; the control is returned.
HWND makeChildParent(int left, int top)
{
    registerWhiteClass();
    const HWND page = CreateWindowExW(0, whiteClass, L"preview page test", WS_POPUP | WS_VISIBLE, left, top,
                                      previewWidth + 60, previewHeight + 80, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    const HWND control = CreateWindowExW(0, whiteClass, L"monitor picture", WS_CHILD | WS_VISIBLE, 30, 40,
                                         previewWidth, previewHeight, page, nullptr, GetModuleHandleW(nullptr),
                                         nullptr);
    pumpFor(200);
    return control;
}

// The number of pixels that differ between two pictures of the same size.
size_t changedPixels(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after)
{
    size_t changed = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        changed += before[i] != after[i];
    return changed;
}

std::wstring handleArgument(const wchar_t* prefix, HWND window)
{
    return prefix + std::to_wstring(reinterpret_cast<uintptr_t>(window));
}

// The preview's child window, waited for while the parent's messages flow.
HWND waitForChild(HWND parent, DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        const HWND child = GetWindow(parent, GW_CHILD);
        if (child || GetTickCount64() >= end)
            return child;
        pumpFor(50);
    }
}

// Writes the pixels as a 32-bit bottom-up BMP, for the eye (QUILLANE_SHOTS).
void saveShot(const std::vector<uint32_t>& pixels, int width, int height, const char* name)
{
    const char* directory = std::getenv("QUILLANE_SHOTS");
    if (!directory || !*directory)
        return;
    const std::string path = std::string(directory) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    BITMAPFILEHEADER fileHeader = {};
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    const DWORD imageBytes = static_cast<DWORD>(pixels.size() * 4);
    fileHeader.bfType = 0x4D42;
    fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
    fileHeader.bfSize = fileHeader.bfOffBits + imageBytes;
    std::fwrite(&fileHeader, sizeof fileHeader, 1, file);
    std::fwrite(&header, sizeof header, 1, file);
    for (int row = height - 1; row >= 0; --row)
        std::fwrite(&pixels[static_cast<size_t>(row) * width], 4, static_cast<size_t>(width), file);
    std::fclose(file);
}

// The time until the process ends, at most ms; -1 when it still runs.
long millisecondsToExit(SaverProcess& saver, DWORD ms)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (WaitForSingleObject(saver.info.hProcess, 0) == WAIT_OBJECT_0)
            return static_cast<long>(GetTickCount64() - start);
        if (GetTickCount64() - start > ms)
            return -1;
        pumpFor(10);
    }
}

using Preview = SettingsKeyTest;

// In a top-level parent, and in a child control of another top-level window
// as the settings page hosts it: the preview shows on the screen, moving.
class PreviewIn : public SettingsKeyTest, public testing::WithParamInterface<bool> {};

TEST_P(PreviewIn, AFigureFillsZoomPercentOfTheParentOnBlackMovesAndEndsWithIt)
{
    const bool childControl = GetParam();
    const HWND parent = childControl ? makeChildParent(40, 40) : makeParent(40, 40);
    ASSERT_NE(parent, nullptr);
    SaverProcess saver = startSaver(handleArgument(L"/p ", parent));
    ASSERT_TRUE(saver.started);
    const HWND child = waitForChild(parent, timeout);
    ASSERT_NE(child, nullptr) << "no preview window inside the parent";
    RECT area{};
    GetClientRect(child, &area);
    EXPECT_EQ(area.right - area.left, previewWidth);
    EXPECT_EQ(area.bottom - area.top, previewHeight);
    EXPECT_EQ(FindWindowA("Quillane", "Quillane"), nullptr) << "the preview is no instance";

    // The picture: 80 % of 152 x 112, that is 121 x 89 at (15, 11), on
    // black. It is waited for: under load Wine may take seconds to map the
    // windows and show the first frames of a process just started, and a
    // screenshot before that shows whatever the screen held there.
    std::set<uint32_t> inside;
    size_t litOutside = 0;
    std::vector<uint32_t> pixels;
    const ULONGLONG start = GetTickCount64();
    do {
        pumpFor(100);
        pixels = clientPixels(parent, previewWidth, previewHeight);
        inside.clear();
        litOutside = 0;
        for (int row = 0; row < previewHeight; ++row)
            for (int column = 0; column < previewWidth; ++column) {
                const uint32_t pixel = pixels[static_cast<size_t>(row) * previewWidth + column];
                if (column >= 15 && column < 15 + 121 && row >= 11 && row < 11 + 89)
                    inside.insert(pixel);
                else if (pixel != 0)
                    ++litOutside;
            }
    } while ((inside.size() <= 2 || litOutside != 0) && GetTickCount64() - start < timeout);
    std::printf("the preview's figure on black showed %ld ms after its window\n",
                static_cast<long>(GetTickCount64() - start));
    saveShot(pixels, previewWidth, previewHeight, childControl ? "preview-in-a-control.bmp" : "preview.bmp");
    EXPECT_GT(inside.size(), 2u) << "no figure in the preview";
    EXPECT_EQ(litOutside, 0u) << "the preview is black around the figure";
    // A moving picture changes more than 100 pixels; a small figure in a
    // quiet stretch of its deformation may take a while, and Wine under
    // load may show a frame late.
    size_t changed = 0;
    const ULONGLONG still = GetTickCount64();
    while (changed <= 100 && GetTickCount64() - still < timeout) {
        pumpFor(250);
        changed = changedPixels(pixels, clientPixels(parent, previewWidth, previewHeight));
    }
    EXPECT_GT(changed, 100u) << "the preview stood still for " << timeout / 1000 << " seconds";

    const HWND top = GetAncestor(parent, GA_ROOT);
    DestroyWindow(parent);
    const long ms = millisecondsToExit(saver, timeout);
    EXPECT_GE(ms, 0) << "the preview outlived its parent";
    EXPECT_LT(ms, 1000) << "the preview took more than a second to end";
    EXPECT_EQ(waitForExit(saver, timeout), 0);
    if (top != parent)
        DestroyWindow(top);
}

INSTANTIATE_TEST_SUITE_P(Parents, PreviewIn, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AChildControl" : "ATopLevelWindow");
                         });

// The parent's window made by another process, as the Screen Saver
// Settings program makes it; its handle read from that process's output.
struct ParentProcess {
    PROCESS_INFORMATION info{};
    HWND window = nullptr;
};

ParentProcess startParentProcessOnce()
{
    ParentProcess parent;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return parent;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring path = windowsPath(QUILLANE_PREVIEW_PARENT_PATH);
    std::wstring commandLine = L"\"" + path + L"\"";
    const bool started = startProgram(path, commandLine, true, 0, startup, parent.info);
    CloseHandle(writeEnd);
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (started && ReadFile(readEnd, &c, 1, &got, nullptr) && got == 1 && c != '\n')
        line += c;
    CloseHandle(readEnd);
    if (!line.empty())
        parent.window = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(line.c_str(), nullptr, 10)));
    if (started && !parent.window) {
        TerminateProcess(parent.info.hProcess, 9);
        CloseHandle(parent.info.hProcess);
        CloseHandle(parent.info.hThread);
        parent.info = {};
    }
    return parent;
}

// Under load Wine now and then starts a program that ends before it does
// anything; a parent that reports no window is started again.
ParentProcess startParentProcess()
{
    ParentProcess parent;
    for (int attempt = 0; attempt < 3 && !parent.window; ++attempt)
        parent = startParentProcessOnce();
    return parent;
}

TEST_F(Preview, EndsSoonAfterItsParentsProcessIsKilled)
{
    ParentProcess parent = startParentProcess();
    ASSERT_NE(parent.window, nullptr) << "the parent process made no window";
    SaverProcess saver = startSaver(handleArgument(L"/p ", parent.window));
    ASSERT_TRUE(saver.started);
    EXPECT_NE(waitForChild(parent.window, timeout), nullptr) << "no preview window inside the parent";
    pumpFor(500);
    EXPECT_EQ(WaitForSingleObject(saver.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the preview ended early";

    TerminateProcess(parent.info.hProcess, 9);
    WaitForSingleObject(parent.info.hProcess, timeout);
    const long ms = millisecondsToExit(saver, timeout);
    std::printf("the preview ended %ld ms after its parent's process\n", ms);
    EXPECT_GE(ms, 0) << "the preview outlived its parent's process";
    EXPECT_LT(ms, 1000) << "the preview took more than a second to end";
    EXPECT_EQ(waitForExit(saver, timeout), 0);
    CloseHandle(parent.info.hProcess);
    CloseHandle(parent.info.hThread);
}

TEST_F(Preview, AClosedPreviewEndsWithZero)
{
    const HWND parent = makeParent(40, 40);
    SaverProcess saver = startSaver(handleArgument(L"/p:", parent));
    const HWND child = waitForChild(parent, timeout);
    ASSERT_NE(child, nullptr);
    PostMessageW(child, WM_CLOSE, 0, 0);
    EXPECT_GE(millisecondsToExit(saver, timeout), 0);
    EXPECT_EQ(waitForExit(saver, timeout), 0);
    EXPECT_TRUE(IsWindow(parent)) << "closing the preview leaves its parent";
    DestroyWindow(parent);
}

TEST_F(Preview, TheSaverAndASecondPreviewRunBesideAPreview)
{
    const HWND parent = makeParent(40, 40);
    const HWND secondParent = makeParent(240, 40);
    SaverProcess preview = startSaver(handleArgument(L"/p ", parent));
    ASSERT_NE(waitForChild(parent, timeout), nullptr);
    SaverProcess second = startSaver(handleArgument(L"/p ", secondParent));
    ASSERT_NE(waitForChild(secondParent, timeout), nullptr) << "a second preview";

    SaverProcess run = startSaver(L"/s");
    const HWND host = waitForWindow(L"Quillane", L"Quillane", timeout);
    ASSERT_NE(host, nullptr) << "the run did not start beside the preview";
    pumpFor(1000);
    EXPECT_EQ(WaitForSingleObject(run.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    PostMessageW(host, WM_KEYDOWN, 'Q', 0x00100001);
    EXPECT_EQ(waitForExit(run, timeout), 'Q') << "the key's code";
    EXPECT_EQ(WaitForSingleObject(preview.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the preview goes on after the run";

    DestroyWindow(secondParent);
    EXPECT_EQ(waitForExit(second, timeout), 0);
    DestroyWindow(parent);
    EXPECT_EQ(waitForExit(preview, timeout), 0);
}

TEST_F(Preview, AHandleThatIsNoWindowEndsAtOnce)
{
    const HWND parent = makeParent(40, 40);
    DestroyWindow(parent); // a handle that was a window
    for (const std::wstring& text : {std::wstring(L"/p"), std::wstring(L"/p 0"), std::wstring(L"/p x"),
                                     std::wstring(L"/p 99999999999999999999"), handleArgument(L"/p ", parent)}) {
        SCOPED_TRACE(utf8FromWide(text.c_str()));
        SaverProcess saver = startSaver(text);
        ASSERT_TRUE(saver.started);
        EXPECT_EQ(waitForExit(saver, timeout), 0);
    }
}

TEST_F(Preview, TheSettingsButtonsWindowOwnsTheDialog)
{
    const HWND owner = makeParent(40, 40);
    SaverProcess saver = startSaver(handleArgument(L"/c:", owner));
    ASSERT_TRUE(saver.started);
    HWND dialog = nullptr;
    const std::wstring title = wideFromUtf8(settingsDialogTemplate.title);
    for (int i = 0; i < 400 && !dialog; ++i) {
        pumpFor(50);
        dialog = FindWindowW(L"#32770", title.c_str());
        if (dialog && !IsWindowVisible(dialog))
            dialog = nullptr;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner) << "the dialog belongs to the Settings button's window";
    EXPECT_FALSE(IsWindowEnabled(owner)) << "the dialog is modal over it";
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_GE(millisecondsToExit(saver, timeout), 0);
    EXPECT_EQ(waitForExit(saver, timeout), 0);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is given back";
    DestroyWindow(owner);
}

} // namespace
