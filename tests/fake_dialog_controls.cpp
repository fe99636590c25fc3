// The dialog's control calls over FakeDialog, and a showSettingsDialog that
// plays a scripted session through the shared dialog procedure.
#include "app/settings_dialog.h"
#include "tests/fakes.h"

FakeDialogSession fakeDialogSession;
FakeDialog* fakeActiveDialog = nullptr;

namespace {

// A handle is just the address of the fake object. The casts are unchecked, so a handle must come
// from FakeDialog::handle, dialogItem or barParam.
FakeDialog& dialogOf(DialogHandle dialog) { return *static_cast<FakeDialog*>(dialog); }
FakeControl& controlOf(ControlHandle control) { return *static_cast<FakeControl*>(control); }

// Control handles hold no link back to their dialog, so their calls are logged in the active one.
// With no active dialog the entry is dropped, though the control's state still changes.
void log(const std::string& call)
{
    if (fakeActiveDialog)
        fakeActiveDialog->calls.push_back(call);
}

} // namespace

// The first request for an id creates the control. std::map never moves its elements, so handles
// given out earlier stay valid as more controls are added.
FakeControl& FakeDialog::control(int32_t id)
{
    FakeControl& c = controls[id];
    c.id = id;
    return c;
}

intptr_t FakeDialog::barParam(int32_t id) { return reinterpret_cast<intptr_t>(&control(id)); }

ControlHandle dialogItem(DialogHandle dialog, int32_t id)
{
    // Fetching a control makes its dialog the active one, so the calls that follow on the bare
    // control handle are logged there.
    fakeActiveDialog = &dialogOf(dialog);
    return &dialogOf(dialog).control(id);
}

void comboAddString(ControlHandle combo, const char* text)
{
    log("add " + std::to_string(controlOf(combo).id) + " " + text);
    controlOf(combo).items.push_back(text);
}

void comboSetSelection(ControlHandle combo, int32_t index)
{
    FakeControl& c = controlOf(combo);
    log("select " + std::to_string(c.id) + " " + std::to_string(index));
    // The log keeps the index that was asked for, while an index outside the list clears the
    // selection: with 3 items, 2 is selected but 3 gives -1.
    c.selection = index >= 0 && index < static_cast<int32_t>(c.items.size()) ? index : -1;
}

int32_t comboSelection(ControlHandle combo) { return controlOf(combo).selection; }

void setCheck(ControlHandle checkBox, int32_t checked)
{
    log("check " + std::to_string(controlOf(checkBox).id) + " " + std::to_string(checked));
    controlOf(checkBox).checked = checked;
}

int32_t getCheck(ControlHandle checkBox) { return controlOf(checkBox).checked; }

// Has the dialog handle, so it records straight into that dialog, whichever one is active.
void setItemText(DialogHandle dialog, int32_t id, const char* text)
{
    FakeDialog& d = dialogOf(dialog);
    d.calls.push_back("text " + std::to_string(id) + " " + text);
    d.texts[id] = text;
    ++d.textWrites[id];
}

void setScrollRange(ControlHandle bar, int32_t minimum, int32_t maximum)
{
    FakeControl& c = controlOf(bar);
    log("range " + std::to_string(c.id) + " " + std::to_string(minimum) + " " + std::to_string(maximum));
    c.rangeSet = true;
    c.minimum = minimum;
    c.maximum = maximum;
}

// Only marks the dialog as ended; the running message is still handled to its end, and
// showSettingsDialog stops before the next one.
void endDialog(DialogHandle dialog, intptr_t result)
{
    FakeDialog& d = dialogOf(dialog);
    d.calls.push_back("end " + std::to_string(result));
    d.ended = true;
    d.result = result;
}

void showSaveFailure(DialogHandle dialog, const char* caption, const char* text)
{
    FakeDialog& d = dialogOf(dialog);
    d.calls.push_back(std::string("save failure ") + text);
    d.saveFailures.push_back(text);
    d.saveFailureCaptions.push_back(caption);
}

void openLink(const char* link, int32_t showCommand)
{
    log(std::string("link ") + link);
    if (fakeActiveDialog)
        fakeActiveDialog->links.push_back(FakeLink{link, showCommand});
}

intptr_t showSettingsDialog(WindowHandle parent, const DialogTemplate& layout)
{
    FakeDialogSession& session = fakeDialogSession;
    ++session.shown;
    session.parent = parent;
    session.layout = &layout;
    // Each showing starts with a fresh dialog, while the script and the shown count carry over
    // from the last. It lives in the session, so tests can inspect it after this function returns.
    session.dialog = FakeDialog{};
    FakeDialog& dialog = session.dialog;
    fakeActiveDialog = &dialog;
    settingsDialogProc(dialog.handle(), messageInitDialog, 0, 0);
    for (const FakeDialogMessage& m : session.script) {
        if (dialog.ended)
            break;
        // A scripted scroll names its bar by id; the procedure gets the bar's handle.
        const intptr_t lParam = m.message == messageHScroll ? dialog.barParam(static_cast<int32_t>(m.lParam)) : m.lParam;
        settingsDialogProc(dialog.handle(), m.message, m.wParam, lParam);
    }
    fakeActiveDialog = nullptr;
    // A script that runs out before the dialog ends yields 2 instead of a recorded result.
    return dialog.ended ? dialog.result : 2;
}
