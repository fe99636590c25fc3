// Fakes of the platform seams that the headless platform does not cover:
// the dialog's control calls and the start-up platform. Each records its
// calls and holds the state a real control or platform would.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/handles.h"

struct FakeControl {
    int32_t id = 0;
    std::vector<std::string> items; // combo box
    int32_t selection = -1;
    int32_t checked = 0;
    bool rangeSet = false;
    int32_t minimum = 0;
    int32_t maximum = 0;
};

struct FakeLink {
    std::string link;
    int32_t showCommand;
};

// A dialog: pass its address as the dialog handle. Its controls are made
// as the dialog addresses them, by id.
struct FakeDialog {
    std::map<int32_t, FakeControl> controls;
    std::map<int32_t, std::string> texts;     // value labels by id
    std::map<int32_t, int> textWrites;        // how often each label was written
    std::vector<std::string> calls;           // every control call, in order
    std::vector<FakeLink> links;
    std::vector<std::string> saveFailures; // texts of the message boxes shown
    std::vector<std::string> saveFailureCaptions; // and their captions
    bool ended = false;
    intptr_t result = 0;

    void* handle() { return this; }
    FakeControl& control(int32_t id);
};

// The dialog that calls without a dialog handle (links) are logged in; set
// it before reporting events to a dialog of your own.
extern FakeDialog* fakeActiveDialog;

// What the fake showSettingsDialog does: it opens a FakeDialog, reports it
// opened and then each scripted event until the dialog ends.
struct FakeDialogSession {
    std::vector<DialogEvent> script;
    int shown = 0;
    HostWindow host = nullptr;   // the host window it was handed
    GivenWindow owner = nullptr; // and its owner, when one was given
    const DialogTemplate* layout = nullptr; // the template it was handed
    FakeDialog dialog;
};
extern FakeDialogSession fakeDialogSession;

struct FakeStartup {
    bool otherInstance = false;
    uint32_t seedOffset = 0; // what hostWindowSeedOffset gives
    ForegroundWindow foreground = nullptr;
    ForegroundWindow taskbar = nullptr;
    bool windowCreated = true;
    std::vector<std::string> calls;
    std::vector<ForegroundWindow> foregroundSets;
    int quitPosts = 0;
    void* registeredInstance = nullptr;
    void* createdInstance = nullptr;
    int32_t showCommand = -1;
};
extern FakeStartup fakeStartup;
// The window the fake createHostWindow makes.
extern int fakeHostWindowObject;
HostWindow fakeHostWindow();

// A handle of the kind Handle that stands for object (a test's own).
template <typename Handle>
Handle fakeHandle(void* object)
{
    return static_cast<Handle>(object);
}
