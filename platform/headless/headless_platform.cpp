// Platform: headless (any system: the renderer, the tests, the benchmarks
// and the fuzz targets).
//
// Provides: the host events of a run (none a frame, the window gone with the
// last, or the run's own script), the simulated calendar clock of the run
// contract, and the simulated steady clock with its sleeps.
//
// Limits: no input but a script, no cursor, no real time.
//
// Libraries: the C++ standard library only.
#include "platform/headless/headless.h"

#include "platform/clock.h"
#include "platform/entry_points.h"
#include "platform/pacing.h"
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
    headlessRun.sleeps = 0;
}

HostWindow headlessHostWindow() { return reinterpret_cast<HostWindow>(&headlessWindow); }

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

bool waitForHostEvents(int64_t deadline)
{
    if (headlessRun.eventArrives) {
        const int64_t arrival = headlessRun.eventArrives(deadline, headlessRun.context);
        if (arrival < deadline) {
            if (arrival > headlessRun.steadyNanoseconds)
                headlessRun.steadyNanoseconds = arrival;
            return true;
        }
    }
    sleepUntil(deadline);
    return false;
}

void beginPacedSleeps()
{
    // Not needed on this platform: simulated sleeps are exact.
}

void endPacedSleeps()
{
    // Not needed on this platform.
}

namespace {

// A cover window hands its keys and pointer moves on, the positions moved
// from its own corner to the desktop's origin, where the host window lies;
// it ignores everything else.
void report(const HeadlessEvent& scripted)
{
    const int32_t cover = headlessWindowIndex(scripted.cover);
    if (cover < 0) {
        hostWindowEvent(scripted.event);
        return;
    }
    HostEvent event = scripted.event;
    if (event.kind == HostEventKind::pointerMoved) {
        event.x += headlessRun.windows[cover].area.left;
        event.y += headlessRun.windows[cover].area.top;
    } else if (event.kind != HostEventKind::keyPressed) {
        return;
    }
    hostWindowEvent(event);
}

} // namespace

// Frames come without input; the last frame's event is the window's end,
// which ends the run after that frame.
void pumpHostEvents()
{
    if (headlessRun.duringPump)
        headlessRun.duringPump(headlessRun.framesPresented, headlessRun.context);
    HeadlessEvent scripted;
    if (headlessRun.nextEvent) {
        if (headlessRun.nextEvent(scripted, headlessRun.context))
            report(scripted);
        return;
    }
    if (headlessRun.framesPresented + 1 >= headlessRun.frameLimit)
        hostWindowEvent({HostEventKind::windowGone});
}

void hideCursor()
{
    // Not needed on this platform: there is no cursor.
}
