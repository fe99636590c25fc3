// The start-up platform calls over FakeStartup.
#include "platform/startup_services.h"
#include "tests/fakes.h"

// Answers the start-up calls from preset fields of one shared fakeStartup and records the calls in
// order, except hostWindowSeedOffset, which is not logged. Its state carries over until a caller
// resets it.
FakeStartup fakeStartup;
// Only its address matters, as a non-null window handle.
int fakeHostWindowObject;

HostWindow fakeHostWindow() { return fakeHandle<HostWindow>(&fakeHostWindowObject); }

bool otherInstanceRunning()
{
    fakeStartup.calls.push_back("otherInstanceRunning");
    return fakeStartup.otherInstance;
}

ForegroundWindow foregroundWindow()
{
    fakeStartup.calls.push_back("foregroundWindow");
    return fakeStartup.foreground;
}

ForegroundWindow taskbarWindow()
{
    fakeStartup.calls.push_back("taskbarWindow");
    return fakeStartup.taskbar;
}

void setForegroundWindow(ForegroundWindow window)
{
    fakeStartup.calls.push_back("setForegroundWindow");
    // Leaves foreground as it was, so foregroundWindow still gives the preset window.
    fakeStartup.foregroundSets.push_back(window);
}

void registerHostClass(void* moduleInstance)
{
    fakeStartup.calls.push_back("registerHostClass");
    fakeStartup.registeredInstance = moduleInstance;
}

HostWindow createHostWindow(void* moduleInstance, int32_t showCommand)
{
    fakeStartup.calls.push_back("createHostWindow");
    fakeStartup.createdInstance = moduleInstance;
    fakeStartup.showCommand = showCommand;
    // With windowCreated false the result is null, yet the call and its arguments are already
    // recorded.
    return fakeStartup.windowCreated ? fakeHostWindow() : nullptr;
}

uint32_t hostWindowSeedOffset() { return fakeStartup.seedOffset; }

void postQuitMessage()
{
    fakeStartup.calls.push_back("postQuitMessage");
    ++fakeStartup.quitPosts;
}
