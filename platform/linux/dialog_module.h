// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: what the program and its dialog module (quillane-dialog.so,
// the FLTK dialog and message box) give each other. The module is loaded
// only when a dialog or a box is to be shown, so that the saver itself maps
// neither FLTK nor the font libraries: each side hands the other a table of
// its functions, the program first.
//
// Libraries: none.
#pragma once
#include <cstdint>

#include "platform/dialog_controls.h"

// What the module calls in the program.
struct DialogProgram {
    void (*settingsDialogEvent)(DialogHandle dialog, const DialogEvent& event);
    unsigned long (*hostWindowId)(); // the host window's X id, 0 when there is none
};

// What the program calls in the module: the calls of dialog_controls.h and
// the message box outside the dialog (fltk_dialog.h).
struct DialogModule {
    intptr_t (*showSettingsDialog)(HostWindow host, GivenWindow owner, const DialogTemplate& layout);
    void (*comboAddString)(DialogHandle dialog, int32_t combo, const char* text);
    void (*comboSetSelection)(DialogHandle dialog, int32_t combo, int32_t index);
    int32_t (*comboSelection)(DialogHandle dialog, int32_t combo);
    void (*setCheck)(DialogHandle dialog, int32_t checkBox, int32_t checked);
    int32_t (*getCheck)(DialogHandle dialog, int32_t checkBox);
    void (*setItemText)(DialogHandle dialog, int32_t id, const char* text);
    void (*setScrollRange)(DialogHandle dialog, int32_t bar, int32_t minimum, int32_t maximum);
    void (*endDialog)(DialogHandle dialog, intptr_t result);
    void (*showSaveFailure)(DialogHandle dialog, const char* caption, const char* text);
    void (*openLink)(const char* link, int32_t showCommand);
    void (*showErrorBox)(const char* caption, const char* text);
};

// The module's one exported name: its table, once it has the program's
// (kept for as long as the module is loaded).
#define QUILLANE_DIALOG_MODULE_ENTRY "quillaneDialogModule"
extern "C" const DialogModule* quillaneDialogModule(const DialogProgram* program);
