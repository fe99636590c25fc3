// Fuzz target: the shared settings dialog under any sequence of events
// (steps on the five bars or on any other id, presses of any id, events of
// any kind and id), starting from any loaded settings,
// over the unit tests' fake controls and a store in memory whose saves fail
// when the input says so. The numeric settings never leave their ranges,
// each value label shows its setting's text, OK saves exactly the live
// values and the controls' choices (a mode list that selects nothing keeps
// the loaded mode), every value in the save order, and an
// OK whose save fails writes nothing, shows the failure once and leaves the
// dialog open.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/memory_store.h"
#include "app/dialog_template.h"
#include "core/settings.h"
#include "app/settings_dialog.h"
#include "app/settings_store.h"
#include "tests/fakes.h"

namespace {

constexpr int numberCount = [] {
    int count = 0;
    for (const SettingInfo& setting : settingTable)
        count += setting.kind == SettingKind::number;
    return count;
}();
// The numeric settings' rows, in table order.
const std::array<const SettingInfo*, numberCount> numbers = [] {
    std::array<const SettingInfo*, numberCount> rows{};
    int i = 0;
    for (const SettingInfo& setting : settingTable)
        if (setting.kind == SettingKind::number)
            rows[i++] = &setting;
    return rows;
}();
const int32_t commands[] = {control::ok, control::cancel, control::mailLink, control::webLink, control::unused, 0};
const std::string saveFailureHeading = "Не удалось сохранить настройки.";

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_settings_dialog: %s\n", what);
    std::abort();
}

std::string text(int32_t n)
{
    char buffer[settingTextSize];
    settingText(n, buffer);
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Loaded settings: numeric values clamped into their ranges as loading
    // does, Res and the flags as loading leaves them.
    Settings& settings = settingsBeingEdited();
    settings = Settings{};
    for (const SettingInfo* setting : numbers)
        settings.*(setting->field) = clampIntoRange(input.ConsumeIntegral<int16_t>(), setting->range);
    settings.Res = input.ConsumeIntegral<int16_t>();
    settings.on3D = input.ConsumeBool();
    settings.onColor = input.ConsumeBool();
    const Settings loaded = settings;
    memoryStore = MemoryStore{};

    FakeDialog dialog;
    fakeActiveDialog = &dialog;
    settingsDialogEvent(dialog.handle(), {DialogEventKind::opened});
    while (input.remaining_bytes() > 0 && !dialog.ended) {
        switch (input.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
        case 1: { // a step on a bar, or on something else
            const int which = input.ConsumeIntegralInRange<int>(0, numberCount);
            const int32_t bar = which < numberCount ? numbers[which]->control : input.ConsumeIntegral<int32_t>();
            const DialogEventKind side = input.ConsumeBool() ? DialogEventKind::steppedLeft : DialogEventKind::steppedRight;
            settingsDialogEvent(dialog.handle(), {side, bar});
            break;
        }
        case 2: { // a press
            const int32_t id = input.ConsumeBool() ? commands[input.ConsumeIntegralInRange<int>(0, 5)]
                                                   : input.ConsumeIntegral<uint16_t>();
            settingsDialogEvent(dialog.handle(), {DialogEventKind::pressed, id});
            break;
        }
        case 3: { // the user changes the combo box or a check box
            FakeControl& combo = dialog.control(control::resolutionCombo);
            combo.selection = input.ConsumeIntegralInRange<int32_t>(-1, resolutionCount - 1);
            dialog.control(input.ConsumeBool() ? control::lightingCheck : control::colourCheck).checked =
                input.ConsumeBool();
            break;
        }
        case 4: { // an event of any kind after the opening, on any id
            const auto kind = static_cast<DialogEventKind>(input.ConsumeIntegralInRange<int>(
                static_cast<int>(DialogEventKind::steppedLeft), static_cast<int>(DialogEventKind::pressed)));
            settingsDialogEvent(dialog.handle(), {kind, input.ConsumeIntegral<int32_t>()});
            break;
        }
        default: // the store turns read-only, or writable again
            memoryStore.savesFail = input.ConsumeBool();
            break;
        }
        if (dialog.saveFailures.size() != static_cast<size_t>(memoryStore.failedSaves))
            fail("a failed save was not shown exactly once");
        if (memoryStore.failedSaves > 0 && dialog.saveFailures.back().rfind(saveFailureHeading, 0) != 0)
            fail("the failure message does not say that the settings were not saved");
        if (dialog.ended && dialog.result == control::ok && memoryStore.writes.size() != settingCount)
            fail("the dialog ended with OK without saving");
        for (const SettingInfo* setting : numbers) {
            const int16_t value = settings.*(setting->field);
            if (value < setting->range.minimum || value > setting->range.maximum)
                fail("a numeric setting left its range");
            if (dialog.texts[setting->valueLabel] != text(value))
                fail("a value label does not show its setting");
        }
    }
    fakeActiveDialog = nullptr;

    if (memoryStore.readersOpen != 0)
        fail("a store reader was left open");
    const bool saved = dialog.ended && dialog.result == control::ok;
    if (!saved) {
        if (!memoryStore.writes.empty())
            fail("something was saved without OK, or by a save that failed");
        return 0;
    }
    if (memoryStore.writes.size() != settingCount)
        fail("OK did not save every value");
    for (size_t i = 0; i < settingCount; ++i)
        if (memoryStore.writes[i] != settingsSaveOrder[i])
            fail("OK saved out of order");
    // What was saved is what the dialog hands back; a list that selects
    // nothing keeps the loaded mode.
    Settings expected = settings;
    const int32_t selection = dialog.control(control::resolutionCombo).selection;
    expected.Res = selection >= 0 ? static_cast<int16_t>(selection) : loaded.Res;
    expected.on3D = static_cast<uint8_t>(dialog.control(control::lightingCheck).checked);
    expected.onColor = static_cast<uint8_t>(dialog.control(control::colourCheck).checked);
    for (const char* name : settingsSaveOrder) {
        int32_t n = 0;
        settingValue(expected, name, n);
        if (memoryStore.values[name] != text(n) + '\0')
            fail("OK saved another text than the live value's");
    }
    return 0;
}
