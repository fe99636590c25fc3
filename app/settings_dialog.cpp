#include "app/settings_dialog.h"

#include "app/dialog_template.h"
#include "app/save_failure_message.h"
#include "app/settings_store.h"

namespace {

// The open dialog's record; the process's settings are not touched.
Settings edited;

int16_t& valueOf(const SettingInfo& setting) { return edited.*(setting.field); }

void showValue(DialogHandle dialog, const SettingInfo& setting)
{
    char text[settingTextSize];
    settingText(valueOf(setting), text);
    setItemText(dialog, setting.valueLabel, text);
}

intptr_t initDialog(DialogHandle dialog)
{
    for (const SettingInfo& setting : settingTable) {
        if (setting.kind != SettingKind::mode)
            continue;
        const ControlHandle combo = dialogItem(dialog, setting.control);
        for (const ResolutionEntry& entry : ResolutionTable)
            comboAddString(combo, entry.label);
        comboSetSelection(combo, resolutionShownFor(valueOf(setting)));
    }
    for (const SettingInfo& setting : settingTable)
        if (setting.kind == SettingKind::flag)
            setCheck(dialogItem(dialog, setting.control), edited.*(setting.flag));
    for (const SettingInfo& setting : settingTable) {
        if (setting.kind != SettingKind::number)
            continue;
        showValue(dialog, setting);
        setScrollRange(dialogItem(dialog, setting.control), setting.range.minimum, setting.range.maximum);
    }
    return 1;
}

intptr_t scrolled(DialogHandle dialog, uintptr_t wParam, intptr_t lParam)
{
    const auto code = static_cast<uint16_t>(wParam & 0xFFFFu);
    if (code != scrollLineLeft && code != scrollLineRight)
        return 0;
    for (const SettingInfo& setting : settingTable) {
        if (setting.kind != SettingKind::number ||
            dialogItem(dialog, setting.control) != reinterpret_cast<ControlHandle>(lParam))
            continue;
        int16_t& value = valueOf(setting);
        value = stepSetting(value, setting.range, code == scrollLineRight ? StepDirection::up : StepDirection::down);
        showValue(dialog, setting);
        return 0;
    }
    return 0;
}

// The record as the controls show it. A list that selects nothing keeps
// the mode as it was (the dialog opens with an entry selected).
Settings chosenSettings(DialogHandle dialog)
{
    Settings record = edited;
    for (const SettingInfo& setting : settingTable) {
        const ControlHandle item = dialogItem(dialog, setting.control);
        if (setting.kind == SettingKind::flag)
            record.*(setting.flag) = getCheck(item) != 0 ? 1 : 0;
        if (setting.kind != SettingKind::mode)
            continue;
        const int32_t selection = comboSelection(item);
        if (selection >= 0 && selection < resolutionCount)
            record.*(setting.field) = static_cast<int16_t>(selection);
    }
    return record;
}

intptr_t command(DialogHandle dialog, uintptr_t wParam)
{
    switch (static_cast<int32_t>(wParam & 0xFFFFu)) {
    case control::ok: {
        const Settings record = chosenSettings(dialog);
        // The dialog ends only once the settings are saved; otherwise the
        // user learns why, and can try again or cancel.
        StoreFailure failure;
        if (!saveSettings(record, failure)) {
            showSaveFailure(dialog, saveFailureCaption, saveFailureMessage(failure).c_str());
            return 1;
        }
        edited = record;
        endDialog(dialog, control::ok);
        return 1;
    }
    case control::cancel:
        endDialog(dialog, control::cancel);
        return 1;
    case control::mailLink:
        openLink(contactMailLink, showNormal);
        return 0;
    case control::webLink:
        openLink(contactWebLink, showNormal);
        return 0;
    default:
        return 0;
    }
}

} // namespace

Settings& settingsBeingEdited() { return edited; }

intptr_t editSettings(WindowHandle parent, Settings& record)
{
    edited = record;
    const intptr_t result = showSettingsDialog(parent, settingsDialogTemplate);
    if (result == control::ok)
        record = edited;
    return result;
}

intptr_t settingsDialogProc(DialogHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case messageInitDialog:
        return initDialog(dialog);
    case messageHScroll:
        return scrolled(dialog, wParam, lParam);
    case messageCommand:
        return command(dialog, wParam);
    default:
        return 0;
    }
}
