#include "app/startup.h"

#include <cstdio>
#include <string>

#include "app/animation_run.h"
#include "app/hack_arguments.h"
#include "app/host_window.h"
#include "app/preview_run.h"
#include "app/settings_dialog.h"
#include "app/settings_store.h"
#include "app/window_argument.h"
#include "platform/picture_window.h"

RunMode chooseRunMode(const char* argumentText)
{
    if (argumentText[0] == '\0')
        return RunMode::settingsDialog;
    const char second = argumentText[1];
    if (second == 'c' || second == 'C')
        return RunMode::settingsDialog;
    if (second == 's' || second == 'S')
        return RunMode::animation;
    if (second == 'p' || second == 'P')
        return RunMode::preview;
    return RunMode::none;
}

namespace {

// The window named after the mode letter, or null when the text names none
// or no such window exists.
GivenWindow argumentWindow(const char* argumentText)
{
    const uintptr_t handle = windowArgument(argumentText);
    return handle == 0 ? nullptr : existingWindow(handle);
}

} // namespace

int32_t startQuillane(void* moduleInstance, const char* argumentText, int32_t showCommand)
{
    return startQuillaneRun(moduleInstance, argumentText, showCommand, nullptr);
}

bool startQuillaneAsHack(int argc, const char* const* argv, int32_t& exitCode)
{
    if (!isHackCommandLine(argc, argv))
        return false;
    HackArguments hack;
    std::string error;
    if (!parseHackArguments(argc, argv, hack, error)) {
        std::fprintf(stderr, "quillane: %s\n", error.c_str());
        exitCode = 2;
        return true;
    }
    exitCode = startQuillaneRun(nullptr, "/s", showNormal, &hack);
    return true;
}

int32_t startQuillaneRun(void* moduleInstance, const char* argumentText, int32_t showCommand, const HackArguments* hack)
{
    RunMode mode = chooseRunMode(argumentText);
    if (mode == RunMode::preview) {
        if (const GivenWindow parent = argumentWindow(argumentText)) {
            loadSettings();
            runPreview(parent, settings);
            return 0;
        }
        mode = RunMode::none;
    }

    if (otherInstanceRunning())
        return 0;

    // The run's state, owned here: fresh before the host window's first
    // message reaches its procedure.
    startHostProcess(nullptr);
    ForegroundWindow& savedForeground = hostProcess.savedForeground;
    savedForeground = foregroundWindow();
    const ForegroundWindow taskbar = taskbarWindow();
    if (savedForeground && savedForeground == taskbar)
        savedForeground = nullptr;

    registerHostClass(moduleInstance);
    hostProcess.hostWindow = createHostWindow(moduleInstance, showCommand);
    if (!hostProcess.hostWindow)
        return 0;
    hostProcess.seedOffset = hostWindowSeedOffset();
    loadSettings();
    if (hack)
        applySettingOverrides(hack->overrides, settings);

    switch (mode) {
    case RunMode::settingsDialog: {
        // Started by the Settings button of the system's screen-saver page,
        // the dialog belongs to that page's window and stays modal over it.
        editSettings(hostProcess.hostWindow, argumentWindow(argumentText), settings);
        break;
    }
    case RunMode::animation:
        if (!runAnimation(settings, hack && hack->framesPerSecond))
            return 0;
        break;
    case RunMode::preview:
    case RunMode::none:
        break;
    }

    postQuitMessage();
    // A run ended by another window taking the foreground leaves it there:
    // giving it back would undo the user's own switch.
    if (!hostProcess.activation.endedRun)
        setForegroundWindow(savedForeground);
    return hostProcess.exitCode;
}
