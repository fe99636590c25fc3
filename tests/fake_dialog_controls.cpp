// The dialog's control calls over FakeDialog, and a showSettingsDialog that
// plays a scripted session of events to the shared dialog.
#include "app/settings_dialog.h"
#include "tests/fakes.h"

// Stands in for the dialog's platform calls with records in memory. Each handle is the address of
// a FakeDialog, so a call casts it back, logs itself as text and updates the state that later
// reads return; the two reads, comboSelection and getCheck, log nothing. showSettingsDialog drives
// settingsDialogEvent with the scripted events, and the handler's calls land in the session's
// dialog. That dialog outlives the showing, so its records can be read afterwards.
FakeDialogSession fakeDialogSession;
FakeDialog* fakeActiveDialog = nullptr;

namespace {

// The cast is unchecked: the handle must come from FakeDialog::handle.
FakeDialog& dialogOf(DialogHandle dialog) { return *static_cast<FakeDialog*>(dialog); }
FakeControl& controlOf(DialogHandle dialog, int32_t id) { return dialogOf(dialog).control(id); }

void log(DialogHandle dialog, const std::string& call) { dialogOf(dialog).calls.push_back(call); }

} // namespace

FakeControl& FakeDialog::control(int32_t id)
{
    // The first use of an id creates its control with default state, so an unknown id never fails.
    FakeControl& c = controls[id];
    c.id = id;
    return c;
}

void comboAddString(DialogHandle dialog, int32_t combo, const char* text)
{
    log(dialog, "add " + std::to_string(combo) + " " + text);
    controlOf(dialog, combo).items.push_back(text);
}

void comboSetSelection(DialogHandle dialog, int32_t combo, int32_t index)
{
    FakeControl& c = controlOf(dialog, combo);
    log(dialog, "select " + std::to_string(combo) + " " + std::to_string(index));
    // With three items, index 3 or -1 leaves -1, so items must be added before one is selected;
    // the log keeps the index asked for.
    c.selection = index >= 0 && index < static_cast<int32_t>(c.items.size()) ? index : -1;
}

int32_t comboSelection(DialogHandle dialog, int32_t combo) { return controlOf(dialog, combo).selection; }

void setCheck(DialogHandle dialog, int32_t checkBox, int32_t checked)
{
    log(dialog, "check " + std::to_string(checkBox) + " " + std::to_string(checked));
    controlOf(dialog, checkBox).checked = checked;
}

int32_t getCheck(DialogHandle dialog, int32_t checkBox) { return controlOf(dialog, checkBox).checked; }

void setItemText(DialogHandle dialog, int32_t id, const char* text)
{
    FakeDialog& d = dialogOf(dialog);
    d.calls.push_back("text " + std::to_string(id) + " " + text);
    d.texts[id] = text;
    // Counts rewrites of the same text too.
    ++d.textWrites[id];
}

void setScrollRange(DialogHandle dialog, int32_t bar, int32_t minimum, int32_t maximum)
{
    FakeControl& c = controlOf(dialog, bar);
    log(dialog, "range " + std::to_string(bar) + " " + std::to_string(minimum) + " " + std::to_string(maximum));
    c.rangeSet = true;
    c.minimum = minimum;
    c.maximum = maximum;
}

void endDialog(DialogHandle dialog, intptr_t result)
{
    FakeDialog& d = dialogOf(dialog);
    d.calls.push_back("end " + std::to_string(result));
    // Only marks the end: the running handler carries on, and showSettingsDialog stops before the
    // next event.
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
    // Links carry no dialog handle, so without an active dialog they go unrecorded.
    if (!fakeActiveDialog)
        return;
    fakeActiveDialog->calls.push_back(std::string("link ") + link);
    fakeActiveDialog->links.push_back(FakeLink{link, showCommand});
}

intptr_t showSettingsDialog(HostWindow host, GivenWindow owner, const DialogTemplate& layout)
{
    FakeDialogSession& session = fakeDialogSession;
    ++session.shown;
    session.host = host;
    session.owner = owner;
    session.layout = &layout;
    // A fresh dialog drops the last showing's records, while the script stays and would play
    // again.
    session.dialog = FakeDialog{};
    FakeDialog& dialog = session.dialog;
    fakeActiveDialog = &dialog;
    settingsDialogEvent(dialog.handle(), {DialogEventKind::opened});
    for (const DialogEvent& event : session.script) {
        // Tested before each event, so a dialog that ends while opening gets none of the script.
        if (dialog.ended)
            break;
        settingsDialogEvent(dialog.handle(), event);
    }
    fakeActiveDialog = nullptr;
    return dialog.ended ? dialog.result : 2;
}
