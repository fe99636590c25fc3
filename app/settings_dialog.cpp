#include "app/settings_dialog.h"

#include "app/dialog_template.h"
#include "app/save_failure_message.h"
#include "core/settings.h"
#include "app/settings_store.h"

namespace {

struct NumericBinding {
    int32_t bar;
    int32_t label;
    const NumericSetting& setting;
};

// In the order of numericSettings, which is the order in which the dialog
// fills the labels and in which a scroll message is matched with its bar.
const NumericBinding numericBindings[numericSettingCount] = {
    {control::qualityBar, control::qualityLabel, numericSettings[0]},
    {control::zoomBar, control::zoomLabel, numericSettings[1]},
    {control::lifeTimeBar, control::lifeTimeLabel, numericSettings[2]},
    {control::brightnessBar, control::brightnessLabel, numericSettings[3]},
    {control::deformationBar, control::deformationLabel, numericSettings[4]},
};

int16_t& valueOf(const NumericBinding& binding) { return settings.*(binding.setting.field); }

void showValue(DialogHandle dialog, const NumericBinding& binding)
{
    char text[settingTextSize];
    settingText(valueOf(binding), text);
    setItemText(dialog, binding.label, text);
}

intptr_t initDialog(DialogHandle dialog)
{
    const ControlHandle combo = dialogItem(dialog, control::resolutionCombo);
    for (const ResolutionEntry& entry : ResolutionTable)
        comboAddString(combo, entry.label);
    comboSetSelection(combo, settings.Res);
    setCheck(dialogItem(dialog, control::lightingCheck), settings.on3D);
    setCheck(dialogItem(dialog, control::colourCheck), settings.onColor);
    for (const NumericBinding& binding : numericBindings) {
        showValue(dialog, binding);
        setScrollRange(dialogItem(dialog, binding.bar), binding.setting.range.minimum, binding.setting.range.maximum);
    }
    return 1;
}

intptr_t scrolled(DialogHandle dialog, uintptr_t wParam, intptr_t lParam)
{
    const auto code = static_cast<uint16_t>(wParam & 0xFFFFu);
    if (code != scrollLineLeft && code != scrollLineRight)
        return 0;
    for (const NumericBinding& binding : numericBindings) {
        if (dialogItem(dialog, binding.bar) != reinterpret_cast<ControlHandle>(lParam))
            continue;
        int16_t& value = valueOf(binding);
        value = stepSetting(value, binding.setting.range,
                            code == scrollLineRight ? StepDirection::up : StepDirection::down);
        showValue(dialog, binding);
        return 0;
    }
    return 0;
}

intptr_t command(DialogHandle dialog, uintptr_t wParam)
{
    switch (static_cast<int32_t>(wParam & 0xFFFFu)) {
    case control::ok: {
        Settings record = settings;
        record.Res = static_cast<int16_t>(comboSelection(dialogItem(dialog, control::resolutionCombo)));
        record.on3D = static_cast<uint8_t>(getCheck(dialogItem(dialog, control::lightingCheck)));
        record.onColor = static_cast<uint8_t>(getCheck(dialogItem(dialog, control::colourCheck)));
        // The dialog ends only once the settings are saved; otherwise the
        // user learns why, and can try again or cancel.
        StoreFailure failure;
        if (!saveSettings(record, failure)) {
            showSaveFailure(dialog, saveFailureMessage(failure).c_str());
            return 1;
        }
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
