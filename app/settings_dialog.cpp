#include "app/settings_dialog.h"

#include "app/dialog_template.h"
#include "app/save_failure_message.h"
#include "app/settings_store.h"

namespace {

// The open dialog's record; the process's settings are not touched.
Settings edited;

// Serves number and mode settings, whose value lives in field; flags are reached through flag
// instead. The reference lets scrolled change edited in place.
int16_t& valueOf(const SettingInfo& setting) { return edited.*(setting.field); }

void showValue(DialogHandle dialog, const SettingInfo& setting)
{
    char text[settingTextSize];
    settingText(valueOf(setting), text);
    setItemText(dialog, setting.valueLabel, text);
}

void opened(DialogHandle dialog)
{
    for (const SettingInfo& setting : settingTable) {
        if (setting.kind != SettingKind::mode)
            continue;
        for (const ResolutionEntry& entry : ResolutionTable)
            comboAddString(dialog, setting.control, entry.label);
        comboSetSelection(dialog, setting.control, valueOf(setting));
    }
    for (const SettingInfo& setting : settingTable)
        if (setting.kind == SettingKind::flag)
            setCheck(dialog, setting.control, edited.*(setting.flag));
    for (const SettingInfo& setting : settingTable) {
        if (setting.kind != SettingKind::number)
            continue;
        showValue(dialog, setting);
        setScrollRange(dialog, setting.control, setting.range.minimum, setting.range.maximum);
    }
}

void stepped(DialogHandle dialog, int32_t bar, StepDirection direction)
{
    for (const SettingInfo& setting : settingTable) {
        if (setting.kind != SettingKind::number || setting.control != bar)
            continue;
        int16_t& value = valueOf(setting);
        value = stepSetting(value, setting.range, direction);
        showValue(dialog, setting);
        return;
    }
}

// The record as the controls show it. A list that selects nothing (a
// stored mode outside the table) keeps the mode as it was: OK never writes
// a mode the user did not choose.
Settings chosenSettings(DialogHandle dialog)
{
    Settings record = edited;
    for (const SettingInfo& setting : settingTable) {
        if (setting.kind == SettingKind::flag)
            record.*(setting.flag) = getCheck(dialog, setting.control) != 0 ? 1 : 0;
        if (setting.kind != SettingKind::mode)
            continue;
        const int32_t selection = comboSelection(dialog, setting.control);
        if (selection >= 0 && selection < resolutionCount)
            record.*(setting.field) = static_cast<int16_t>(selection);
    }
    return record;
}

void pressed(DialogHandle dialog, int32_t id)
{
    switch (id) {
    case control::ok: {
        const Settings record = chosenSettings(dialog);
        // The dialog ends only once the settings are saved; otherwise the
        // user learns why, and can try again or cancel.
        StoreFailure failure;
        if (!saveSettings(record, failure)) {
            showSaveFailure(dialog, saveFailureCaption, saveFailureMessage(failure).c_str());
            return;
        }
        edited = record;
        endDialog(dialog, control::ok);
        return;
    }
    case control::cancel:
        endDialog(dialog, control::cancel);
        return;
    case control::mailLink:
        openLink(contactMailLink, showNormal);
        return;
    case control::webLink:
        openLink(contactWebLink, showNormal);
        return;
    default:
        // The check boxes and the list only hold the user's choice until OK.
        return;
    }
}

} // namespace

Settings& settingsBeingEdited() { return edited; }

intptr_t editSettings(HostWindow host, GivenWindow owner, Settings& record)
{
    edited = record;
    const intptr_t result = showSettingsDialog(host, owner, settingsDialogTemplate);
    if (result == control::ok)
        record = edited;
    return result;
}

void settingsDialogEvent(DialogHandle dialog, const DialogEvent& event)
{
    switch (event.kind) {
    case DialogEventKind::opened:
        opened(dialog);
        return;
    case DialogEventKind::steppedLeft:
        stepped(dialog, event.control, StepDirection::down);
        return;
    case DialogEventKind::steppedRight:
        stepped(dialog, event.control, StepDirection::up);
        return;
    case DialogEventKind::pressed:
        pressed(dialog, event.control);
        return;
    }
}
