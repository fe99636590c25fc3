// Platform: headless (any system: the renderer, the tests, the benchmarks
// and the fuzz targets).
//
// Provides: the messages of a run (a paint message a frame, a destroy with
// the last, or the run's own script, after a posted wake message), the simulated calendar clock of the
// run contract, and the simulated steady clock with its sleeps.
//
// Limits: no input but a script, no cursor, no real time.
//
// Libraries: the C++ standard library only.
#include "platform/headless/headless.h"

#include "platform/clock.h"
#include "platform/entry_points.h"
#include "platform/pacing.h"
#include "platform/wake_message.h"
#include "platform/window.h"

HeadlessRun headlessRun;

namespace {
int headlessWindow; // stands for the host window: only its address is used
} // namespace

void resetHeadlessRun()
{
    headlessRun.framesPresented = 0;
    headlessRun.failure[0] = '\0';
    headlessRun.displaysOpen = 0;
    headlessRun.displayOpenings = 0;
    headlessRun.bitmapsLive = 0;
    headlessRun.monitorListings = 0;
    headlessRun.coverRequests = 0;
    headlessRun.windowsMade = 0;
    for (HeadlessPictureWindow& window : headlessRun.windows)
        window = HeadlessPictureWindow{};
    headlessRun.hostWindow = nullptr;
    dropWakeMessage();
    headlessRun.sleeps = 0;
    headlessRun.lastValidated = nullptr;
    headlessRun.validations = 0;
}

WindowHandle headlessHostWindow() { return &headlessWindow; }

uint32_t clockSeconds()
{
    const uint64_t fps = headlessRun.framesPerSecond ? headlessRun.framesPerSecond : 1;
    return static_cast<uint32_t>(headlessRun.clockBase + headlessRun.framesPresented / fps);
}

int64_t steadyNanoseconds() { return headlessRun.steadyNanoseconds; }

void sleepUntil(int64_t deadline)
{
    ++headlessRun.sleeps;
    if (deadline > headlessRun.steadyNanoseconds)
        headlessRun.steadyNanoseconds = deadline;
}

void beginPacedSleeps()
{
    // Not needed on this platform: simulated sleeps are exact.
}

void endPacedSleeps()
{
    // Not needed on this platform.
}

// An idle queue's paint message keeps frames coming; the last frame's
// message destroys the window, which ends the run after that frame.
bool retrieveMessage(HostMessage& message)
{
    if (headlessRun.sendDuringRetrieval)
        headlessRun.sendDuringRetrieval(headlessRun.framesPresented, headlessRun.context);
    if (takeWakeMessage(message))
        return true;
    if (headlessRun.retrieve)
        return headlessRun.retrieve(message, headlessRun.context);
    const bool last = headlessRun.framesPresented + 1 >= headlessRun.frameLimit;
    message = HostMessage{headlessRun.hostWindow, last ? messageDestroy : messagePaint, 0, 0};
    return true;
}

// A cover window hands its keys and pointer moves to the host window
// procedure, the positions moved from its own corner to the desktop's
// origin, where the host window lies; it ignores everything else.
void dispatchMessage(const HostMessage& message)
{
    const int32_t cover = headlessWindowIndex(message.window);
    if (cover < 0) {
        hostWindowProc(message.window, message.message, message.wParam, message.lParam);
        return;
    }
    const ScreenRect& area = headlessRun.windows[cover].area;
    if (message.message == messageKeyDown) {
        hostWindowProc(headlessRun.hostWindow, message.message, message.wParam, message.lParam);
    } else if (message.message == messageMouseMove) {
        const auto bits = static_cast<uint32_t>(static_cast<uintptr_t>(message.lParam));
        const int32_t x = static_cast<int16_t>(bits & 0xFFFFu) + area.left;
        const int32_t y = static_cast<int16_t>(bits >> 16) + area.top;
        hostWindowProc(headlessRun.hostWindow, message.message, message.wParam, pointParam(x, y));
    }
}

void validateWindow(WindowHandle window)
{
    headlessRun.lastValidated = window;
    ++headlessRun.validations;
}

intptr_t defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (headlessRun.defaultProc)
        return headlessRun.defaultProc(HostMessage{window, message, wParam, lParam}, headlessRun.context);
    return 0;
}

void hideCursor()
{
    // Not needed on this platform: there is no cursor.
}
