// A run over two monitors (tests/windows/run.sh starts these in Xorg with
// its dummy driver; with one monitor they are skipped): a window of the
// saver over the second monitor, input over it, and the layout given back.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/windows/registry_fixture.h"
#include "tests/windows/saver_process.h"

namespace {

constexpr DWORD timeout = 20000;

std::string text(const RECT& r)
{
    return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
           std::to_string(r.left) + "+" + std::to_string(r.top);
}

std::string text(const std::vector<RECT>& rects)
{
    std::string all;
    for (const RECT& r : rects)
        all += text(r) + " ";
    return all;
}

// Waits until the primary monitor has the given width.
bool waitForPrimaryWidth(LONG width)
{
    for (int i = 0; i < 200; ++i) {
        const std::vector<RECT> rects = monitorRects();
        if (!rects.empty() && rects[0].right - rects[0].left == width)
            return true;
        Sleep(100);
    }
    return false;
}

HWND waitForCover()
{
    for (int i = 0; i < 200; ++i) {
        if (const HWND cover = FindWindowW(L"QuillaneCover", nullptr))
            return cover;
        Sleep(100);
    }
    return nullptr;
}

class TwoMonitors : public SettingsKeyTest {
protected:
    void SetUp() override
    {
        if (GetSystemMetrics(SM_CMONITORS) < 2)
            GTEST_SKIP() << "one monitor only";
        SettingsKeyTest::SetUp();
        before = monitorRects();
    }
    // Starts a run and gives the window over the second monitor once the
    // primary is 640x480 and the window has been up for half a second; null
    // (with the failure told) when the run or the window never came.
    static HWND startRunWithCover(SaverProcess& saver)
    {
        saver = startSaver(L"/s");
        if (!saver.started) {
            ADD_FAILURE() << "quillane.scr did not start";
            return nullptr;
        }
        if (!waitForPrimaryWidth(640)) {
            ADD_FAILURE() << "the primary was not switched: " << text(monitorRects());
            return nullptr;
        }
        const HWND cover = waitForCover();
        if (!cover) {
            ADD_FAILURE() << "no window over the second monitor";
            return nullptr;
        }
        Sleep(500);
        return cover;
    }
    // True when the run still goes a second after the messages posted so far.
    static bool runGoesOn(const SaverProcess& saver)
    {
        Sleep(1000);
        return WaitForSingleObject(saver.info.hProcess, 0) == WAIT_TIMEOUT;
    }
    // The monitors as they were before the run, within ten seconds.
    void expectLayoutAsBefore() const
    {
        for (int i = 0; i < 100 && text(monitorRects()) != text(before); ++i)
            Sleep(100);
        EXPECT_EQ(text(monitorRects()), text(before)) << "the layout as it was";
    }
    std::vector<RECT> before;
};

TEST_F(TwoMonitors, TheSecondMonitorIsCoveredAndGivenBackAsItWas)
{
    SaverProcess saver;
    const HWND cover = startRunWithCover(saver);
    ASSERT_NE(cover, nullptr);
    const std::vector<RECT> during = monitorRects();
    ASSERT_EQ(during.size(), 2u);
    RECT place{};
    GetWindowRect(cover, &place);
    EXPECT_EQ(text(place), text(during[1])) << "the window covers the second monitor as placed after the switch";
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(cover, GWL_EXSTYLE));
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_NOACTIVATE);
    const auto style = static_cast<DWORD>(GetWindowLongW(cover, GWL_STYLE));
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME), static_cast<DWORD>(WS_POPUP)) << "borderless";
    EXPECT_TRUE(IsWindowVisible(cover));
    EXPECT_EQ(GetClassLongPtrW(cover, GCLP_HCURSOR), 0) << "no pointer over it";
    const HWND host = FindWindowA("Quillane", "Quillane");
    ASSERT_NE(host, nullptr);
    EXPECT_NE(GetForegroundWindow(), cover) << "the cover never takes the foreground";
    EXPECT_EQ(GetWindowThreadProcessId(cover, nullptr), GetWindowThreadProcessId(host, nullptr));

    // Pointer moves over the cover, in its own coordinates: steps of 2 keep
    // the run, a step of 3 ends it with that message's parameter.
    PostMessageW(cover, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    PostMessageW(cover, WM_MOUSEMOVE, 0, MAKELPARAM(102, 102));
    PostMessageW(cover, WM_MOUSEMOVE, 0, MAKELPARAM(104, 100));
    EXPECT_TRUE(runGoesOn(saver)) << "moves of 2 pixels ended the run";
    PostMessageW(cover, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(107, 100));
    EXPECT_EQ(waitForExit(saver, timeout), MK_SHIFT);

    expectLayoutAsBefore();
    EXPECT_EQ(FindWindowW(L"QuillaneCover", nullptr), nullptr) << "every window gone";
}

// The host window and the cover lie side by side: a move from the host's
// last column to the cover's first is a step of one or two pixels, in the
// host window's coordinates, though the cover's own x is 0.
TEST_F(TwoMonitors, MovesOverTheCoverAreMeasuredWhereTheHostWindowIs)
{
    SaverProcess saver;
    const HWND cover = startRunWithCover(saver);
    ASSERT_NE(cover, nullptr);
    const HWND host = FindWindowA("Quillane", "Quillane");
    ASSERT_NE(host, nullptr);
    // The cover's (0, 100) as the host window sees it.
    RECT place{};
    GetWindowRect(cover, &place);
    POINT edge{place.left, place.top + 100};
    ScreenToClient(host, &edge);
    ASSERT_GT(edge.x, 8) << "the cover lies right of the host window's left edge";

    PostMessageW(host, WM_MOUSEMOVE, 0, MAKELPARAM(edge.x - 2, edge.y));
    PostMessageW(cover, WM_MOUSEMOVE, 0, MAKELPARAM(0, 100));
    PostMessageW(cover, WM_MOUSEMOVE, 0, MAKELPARAM(1, 101));
    EXPECT_TRUE(runGoesOn(saver)) << "a step of 2 pixels from the host window onto the cover ended the run";
    // The exit code names the move that ended the run: 0, one of the small
    // steps (the process may take a while to end after it).
    PostMessageW(cover, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(40, 101));
    EXPECT_EQ(waitForExit(saver, timeout), MK_SHIFT) << "the jump over the cover, and no move before it, ends the run";
    expectLayoutAsBefore();
}

TEST_F(TwoMonitors, AKeyOverTheCoverEndsTheRunWithItsCode)
{
    SaverProcess saver;
    const HWND cover = startRunWithCover(saver);
    ASSERT_NE(cover, nullptr);
    PostMessageW(cover, WM_KEYDOWN, 'K', 0x00250001);
    EXPECT_EQ(waitForExit(saver, timeout), 'K');
    expectLayoutAsBefore();
}

} // namespace
