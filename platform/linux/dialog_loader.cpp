// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the calls of dialog_controls.h and the message box outside the
// dialog (fltk_dialog.h) in the program, served by the dialog module, which
// is loaded on the first of them. The module is looked for where the
// installation puts it, relative to the program's own file (so that a
// package and an install under ~/.local both find theirs), then beside the
// program (a build tree); never along a search path of the environment.
// A module that cannot be loaded is said on standard error: the dialog then
// acts as Cancel and the box shows nothing, as without an X display.
//
// Libraries: the C library's dlopen.
#include <dlfcn.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/entry_points.h"
#include "platform/linux/dialog_module.h"
#include "platform/linux/fltk_dialog.h"
#include "platform/linux/x11_host_window.h"

#ifndef QUILLANE_DIALOG_MODULE_INSTALLED
#define QUILLANE_DIALOG_MODULE_INSTALLED "../lib/quillane/quillane-dialog.so"
#endif

namespace {

constexpr const char* moduleName = "quillane-dialog.so";

struct DialogLoader {
    bool tried = false;
    const DialogModule* module = nullptr;
};
DialogLoader loader;

const DialogProgram program = {settingsDialogEvent, hostX11WindowId};

// The directory of the program's own file, with its slash; false when it cannot be had.
bool programDirectory(char (&directory)[4096])
{
    const ssize_t length = readlink("/proc/self/exe", directory, sizeof directory - 1);
    if (length <= 0)
        return false;
    directory[length] = '\0';
    char* slash = std::strrchr(directory, '/');
    if (!slash)
        return false;
    slash[1] = '\0';
    return true;
}

void* openModule(char (&failure)[5120])
{
    char directory[4096];
    if (!programDirectory(directory)) {
        std::snprintf(failure, sizeof failure, "the program's own file cannot be found");
        return nullptr;
    }
    failure[0] = '\0';
    for (const char* relative : {QUILLANE_DIALOG_MODULE_INSTALLED, moduleName}) {
        char path[4096 + 256];
        std::snprintf(path, sizeof path, "%s%s", directory, relative);
        if (access(path, F_OK) != 0)
            continue;
        if (void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL))
            return handle;
        std::snprintf(failure, sizeof failure, "%s", dlerror());
        return nullptr;
    }
    std::snprintf(failure, sizeof failure, "%s%s is missing", directory, QUILLANE_DIALOG_MODULE_INSTALLED);
    return nullptr;
}

const DialogModule* dialogModule()
{
    if (loader.tried)
        return loader.module;
    loader.tried = true;
    char failure[5120];
    void* handle = openModule(failure);
    if (handle) {
        using Entry = const DialogModule* (*)(const DialogProgram*);
        if (auto entry = reinterpret_cast<Entry>(dlsym(handle, QUILLANE_DIALOG_MODULE_ENTRY)))
            loader.module = entry(&program);
        if (!loader.module)
            std::snprintf(failure, sizeof failure, "%s is not this program's dialog module", moduleName);
    }
    if (!loader.module)
        std::fprintf(stderr, "quillane: the settings dialog cannot be loaded: %s\n", failure);
    return loader.module;
}

} // namespace

intptr_t showSettingsDialog(HostWindow host, GivenWindow owner, const DialogTemplate& layout)
{
    const DialogModule* m = dialogModule();
    return m ? m->showSettingsDialog(host, owner, layout) : control::cancel;
}

// The calls below come only from inside a shown dialog, so the module is there.
void comboAddString(DialogHandle dialog, int32_t combo, const char* text)
{
    loader.module->comboAddString(dialog, combo, text);
}

void comboSetSelection(DialogHandle dialog, int32_t combo, int32_t index)
{
    loader.module->comboSetSelection(dialog, combo, index);
}

int32_t comboSelection(DialogHandle dialog, int32_t combo) { return loader.module->comboSelection(dialog, combo); }

void setCheck(DialogHandle dialog, int32_t checkBox, int32_t checked)
{
    loader.module->setCheck(dialog, checkBox, checked);
}

int32_t getCheck(DialogHandle dialog, int32_t checkBox) { return loader.module->getCheck(dialog, checkBox); }

void setItemText(DialogHandle dialog, int32_t id, const char* text) { loader.module->setItemText(dialog, id, text); }

void setScrollRange(DialogHandle dialog, int32_t bar, int32_t minimum, int32_t maximum)
{
    loader.module->setScrollRange(dialog, bar, minimum, maximum);
}

void endDialog(DialogHandle dialog, intptr_t result) { loader.module->endDialog(dialog, result); }

void showSaveFailure(DialogHandle dialog, const char* caption, const char* text)
{
    loader.module->showSaveFailure(dialog, caption, text);
}

void openLink(const char* link, int32_t showCommand) { loader.module->openLink(link, showCommand); }

void showErrorBox(const char* caption, const char* text)
{
    if (const DialogModule* m = dialogModule())
        m->showErrorBox(caption, text);
}
