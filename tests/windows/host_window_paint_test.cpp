// The host window's paint rule in this process: the host window as start-up
// makes it (shown, beyond the monitors), its procedure and the frame loop's
// own pump of its events. A paint message answered once leaves nothing
// to paint, so an idle frame loop sees no further paint message. Needs an X
// display.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/host_window.h"
#include "platform/startup_services.h"
#include "platform/window.h"
#include "platform/windows/win32_host.h"

namespace {

class HostWindowPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        startHostProcess(nullptr);
        registerHostClass(GetModuleHandleW(nullptr));
        host = windowOf(createHostWindow(GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE));
        ASSERT_NE(host, nullptr);
        hostProcess.hostWindow = hostWindowOf(host);
        // What making the window queued, its first paint among it.
        MSG message;
        for (int i = 0; i < 100 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageA(&message);
    }
    void TearDown() override
    {
        if (host) {
            ReleaseDC(host, win32Process.hostDC);
            DestroyWindow(host);
        }
        win32Process.hostWindow = nullptr;
        win32Process.hostDC = nullptr;
        UnregisterClassA("Quillane", GetModuleHandleW(nullptr));
    }
    HWND host = nullptr;
};

TEST_F(HostWindowPaint, OnePaintMessageLeavesNoUpdateRegionAndNoFurtherPaint)
{
    // The window lies beyond the monitors, yet it is shown and so has an
    // update region to lose.
    InvalidateRect(host, nullptr, FALSE);
    ASSERT_TRUE(GetUpdateRect(host, nullptr, FALSE)) << "the invalidated host window has nothing to paint";

    // The frame loop's own pump brings the paint message and answers it.
    // What comes next is looked at first, without taking it from the queue.
    const auto nextIsHostPaint = [this] {
        MSG next;
        return PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE) && next.hwnd == host && next.message == WM_PAINT;
    };
    bool painted = false;
    for (int i = 0; i < 100 && !painted; ++i) {
        painted = nextIsHostPaint();
        pumpHostEvents();
    }
    ASSERT_TRUE(painted) << "no paint message came for the invalidated host window";
    EXPECT_FALSE(GetUpdateRect(host, nullptr, FALSE)) << "the paint message left an update region";

    // An idle loop over 200 ms: no further paint message.
    int paints = 0;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 200) {
        MSG next;
        if (PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE)) {
            paints += next.hwnd == host && next.message == WM_PAINT ? 1 : 0;
            pumpHostEvents();
        } else {
            Sleep(1);
        }
    }
    EXPECT_EQ(paints, 0) << "paint messages kept coming after the first was answered";
}

} // namespace
