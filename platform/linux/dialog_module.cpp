// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the dialog module's side of dialog_module.h: its table of the
// FLTK dialog's calls, and the two calls of the program that the dialog
// makes, through the program's table.
//
// Libraries: none (FLTK through fltk_dialog.cpp).
#include "platform/linux/dialog_module.h"

#include "platform/entry_points.h"
#include "platform/linux/fltk_dialog.h"
#include "platform/linux/x11_host_window.h"

namespace {

const DialogProgram* program = nullptr;

const DialogModule module = {
    showSettingsDialog, comboAddString, comboSetSelection, comboSelection, setCheck,  getCheck,
    setItemText,        setScrollRange, endDialog,         showSaveFailure, openLink, showErrorBox,
};

} // namespace

void settingsDialogEvent(DialogHandle dialog, const DialogEvent& event)
{
    program->settingsDialogEvent(dialog, event);
}

unsigned long hostX11WindowId() { return program->hostWindowId(); }

extern "C" __attribute__((visibility("default"))) const DialogModule*
quillaneDialogModule(const DialogProgram* given)
{
    if (!given || !given->settingsDialogEvent || !given->hostWindowId)
        return nullptr;
    program = given;
    return &module;
}
