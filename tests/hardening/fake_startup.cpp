/*
 * Stands in for the windowing platform and the settings dialog by counting calls and answering
 * from flags in one shared record. A test sets the answers, resets the record, runs start-up and
 * then reads the counts and handles. No real window is made.
 */
#include "tests/hardening/fake_startup.h"

#include "host/host_window.h"
#include "host/startup.h"
#include "settings/settings_dialog.h"

FakeStartup fakeStartup;

namespace {
// Only the addresses matter: distinct objects give handles that are non-null and differ.
int foregroundDummy;
int taskbarDummy;
int hostWindowDummy;
} // namespace

WindowHandle fakeForegroundWindow() { return &foregroundDummy; }
WindowHandle fakeTaskbarWindow() { return &taskbarDummy; }

void resetFakeStartup()
{
    // Saved first, because the next line wipes answers and counts together.
    const FakeStartup answers = fakeStartup;
    fakeStartup = FakeStartup{};
    fakeStartup.otherInstance = answers.otherInstance;
    fakeStartup.windowFails = answers.windowFails;
    fakeStartup.taskbarHasForeground = answers.taskbarHasForeground;
    hostWindow = nullptr;
    savedForeground = nullptr;
}

bool otherInstanceRunning() { return fakeStartup.otherInstance; }

WindowHandle foregroundWindow()
{
    return fakeStartup.taskbarHasForeground ? fakeTaskbarWindow() : fakeForegroundWindow();
}

WindowHandle taskbarWindow() { return fakeTaskbarWindow(); }

void setForegroundWindow(WindowHandle window)
{
    ++fakeStartup.foregroundsSet;
    fakeStartup.foregroundGiven = window;
}

void registerHostClass(void*) { ++fakeStartup.classesRegistered; }

bool createHostWindow(void*, int32_t)
{
    // Counted before the refusal, so failed attempts show too.
    ++fakeStartup.windowsCreated;
    if (fakeStartup.windowFails)
        return false;
    hostWindow = &hostWindowDummy;
    return true;
}

void postQuitMessage() { ++fakeStartup.quitsPosted; }

intptr_t showSettingsDialog(WindowHandle parent)
{
    ++fakeStartup.dialogsShown;
    fakeStartup.dialogOwner = parent;
    return 0;
}
