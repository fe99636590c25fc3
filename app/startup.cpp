#include "app/startup.h"

#include "app/animation_run.h"
#include "app/host_window.h"
#include "app/settings_dialog.h"
#include "app/settings_store.h"

RunMode chooseRunMode(const char* argumentText)
{
    if (argumentText[0] == '\0')
        return RunMode::settingsDialog;
    const char second = argumentText[1];
    if (second == 'c' || second == 'C')
        return RunMode::settingsDialog;
    if (second == 's' || second == 'S')
        return RunMode::animation;
    return RunMode::none;
}

int32_t startQuillane(void* moduleInstance, const char* argumentText, int32_t showCommand)
{
    if (otherInstanceRunning())
        return 0;
    const RunMode mode = chooseRunMode(argumentText);

    WindowHandle& savedForeground = hostProcess.savedForeground;
    savedForeground = foregroundWindow();
    const WindowHandle taskbar = taskbarWindow();
    if (savedForeground && savedForeground == taskbar)
        savedForeground = nullptr;

    registerHostClass(moduleInstance);
    if (!createHostWindow(moduleInstance, showCommand))
        return 0;
    loadSettings();

    switch (mode) {
    case RunMode::settingsDialog:
        showSettingsDialog(hostProcess.hostWindow);
        break;
    case RunMode::animation:
        if (!runAnimation(settings))
            return 0;
        break;
    case RunMode::none:
        break;
    }

    postQuitMessage();
    setForegroundWindow(savedForeground);
    return static_cast<int32_t>(hostProcess.lastMessage.wParam);
}
