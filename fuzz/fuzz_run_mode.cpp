// Fuzz target: start-up's choice of mode from an argument text of any bytes
// and length, and the whole of startQuillane over a fake windowing platform,
// the headless display and a store in memory.
//
// Input: byte 0 holds the platform's answers (another instance, no host
// window, taskbar in the foreground, a store that holds Res, frames to run),
// byte 1 the stored Res; the rest is the argument text, which ends at its
// first NUL as a command line does. No window exists besides the host
// window, so a preview always finds its parent missing and runs nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/memory_store.h"
#include "app/animation_run.h"
#include "app/host_window.h"
#include "app/startup.h"
#include "core/settings.h"
#include "app/settings_store.h"
#include "tests/fakes.h"
#include "platform/headless/headless.h"

namespace {

int foregroundObject;
int taskbarObject;

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_run_mode: %s\n", what);
    std::abort();
}

// The mode as start-up's table gives it, from the first two characters.
RunMode expectedMode(const char* text)
{
    if (text[0] == '\0')
        return RunMode::settingsDialog;
    if (text[1] == 'c' || text[1] == 'C')
        return RunMode::settingsDialog;
    if (text[1] == 's' || text[1] == 'S')
        return RunMode::animation;
    if (text[1] == 'p' || text[1] == 'P')
        return RunMode::preview;
    return RunMode::none;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t answers = size > 0 ? data[0] : 0;
    const uint8_t res = size > 1 ? data[1] : 0;
    // The argument text in a buffer of exactly its length and its NUL.
    const size_t textStart = size > 2 ? 2 : size;
    std::vector<char> text(data + textStart, data + size);
    text.push_back('\0');
    const char* argumentText = text.data();

    const RunMode mode = chooseRunMode(argumentText);
    if (mode != expectedMode(argumentText))
        fail("chooseRunMode disagrees with the mode table");

    fakeStartup = FakeStartup{};
    fakeStartup.otherInstance = (answers & 1) != 0;
    fakeStartup.windowCreated = (answers & 2) == 0;
    const bool taskbarHasForeground = (answers & 4) != 0;
    fakeStartup.taskbar = fakeHandle<ForegroundWindow>(&taskbarObject);
    fakeStartup.foreground = taskbarHasForeground ? fakeStartup.taskbar : fakeHandle<ForegroundWindow>(&foregroundObject);
    fakeDialogSession = FakeDialogSession{};
    // The store: a Quality that keeps runs short and, when asked, a Res of -1 to 4.
    memoryStore = MemoryStore{};
    memoryStore.values["Quality"] = std::string("10", 3);
    if (answers & 8)
        memoryStore.values["Res"] = std::to_string(static_cast<int>(res % 6) - 1) + '\0';
    settings = Settings{};
    headlessRun.frameLimit = (answers >> 4) % 4; // 0 to 3 frames
    resetHeadlessRun();

    const int32_t exitCode = startQuillane(nullptr, argumentText, 1);

    if (exitCode != 0)
        fail("start-up returned a non-zero exit code");
    if (memoryStore.readersOpen != 0)
        fail("a store reader was left open");
    const auto called = [](const char* name) {
        int count = 0;
        for (const std::string& call : fakeStartup.calls)
            count += call == name;
        return count;
    };
    const int dialogs = fakeDialogSession.shown;
    const uint64_t frames = headlessRun.framesPresented;
    if (fakeStartup.otherInstance) {
        if (fakeStartup.calls.size() != 1 || dialogs || frames)
            fail("start-up went on beside another instance");
        return 0;
    }
    if (called("createHostWindow") != 1 || called("registerHostClass") != 1)
        fail("start-up did not make exactly one host window");
    if (!fakeStartup.windowCreated) {
        if (fakeStartup.quitPosts || dialogs || frames)
            fail("start-up went on without a host window");
        return 0;
    }
    if (dialogs != (mode == RunMode::settingsDialog ? 1 : 0) || (dialogs && (fakeDialogSession.host != hostProcess.hostWindow || fakeDialogSession.owner)))
        fail("the settings dialog was not shown exactly when asked, owned by the host window");
    const bool displayFails = mode == RunMode::animation && displayModeFor(settings.Res).width == 0;
    if (mode != RunMode::animation && frames != 0)
        fail("frames were drawn outside the animation mode");
    if (mode == RunMode::animation && !displayFails && frames != headlessRun.frameLimit)
        fail("the run drew another number of frames than it was given");
    const size_t ends = displayFails ? 0 : 1;
    if (static_cast<size_t>(fakeStartup.quitPosts) != ends || fakeStartup.foregroundSets.size() != ends)
        fail("the common end did not run exactly when it should");
    if (ends && fakeStartup.foregroundSets[0] != (taskbarHasForeground ? nullptr : fakeHandle<ForegroundWindow>(&foregroundObject)))
        fail("the foreground went back to the wrong window");
    return 0;
}
