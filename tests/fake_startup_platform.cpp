// The start-up platform calls over FakeStartup.
#include "platform/startup_services.h"
#include "tests/fakes.h"

// Shared by every call below and never reset here, so calls and counts add up until a test clears
// them.
FakeStartup fakeStartup;
int fakeHostWindowObject;

bool otherInstanceRunning()
{
    fakeStartup.calls.push_back("otherInstanceRunning");
    return fakeStartup.otherInstance;
}

WindowHandle foregroundWindow()
{
    fakeStartup.calls.push_back("foregroundWindow");
    return fakeStartup.foreground;
}

WindowHandle taskbarWindow()
{
    fakeStartup.calls.push_back("taskbarWindow");
    return fakeStartup.taskbar;
}

void setForegroundWindow(WindowHandle window)
{
    fakeStartup.calls.push_back("setForegroundWindow");
    // Records the request without changing foreground, so foregroundWindow keeps returning what
    // the test configured.
    fakeStartup.foregroundSets.push_back(window);
}

void registerHostClass(void* moduleInstance)
{
    fakeStartup.calls.push_back("registerHostClass");
    fakeStartup.registeredInstance = moduleInstance;
}

WindowHandle createHostWindow(void* moduleInstance, int32_t showCommand)
{
    fakeStartup.calls.push_back("createHostWindow");
    fakeStartup.createdInstance = moduleInstance;
    fakeStartup.showCommand = showCommand;
    // Only the address of the dummy object matters, not its value. The call and its arguments are
    // recorded even when windowCreated is false and nullptr is returned.
    return fakeStartup.windowCreated ? &fakeHostWindowObject : nullptr;
}

// Not logged, so it never appears in an expected call sequence.
uint32_t hostWindowSeedOffset() { return fakeStartup.seedOffset; }

void postQuitMessage()
{
    fakeStartup.calls.push_back("postQuitMessage");
    ++fakeStartup.quitPosts;
}
