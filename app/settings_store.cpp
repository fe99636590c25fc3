/*
 * Converts settings between a record and the store's text values. Loading queries the values one
 * by one and applies each to the process's settings; saving turns the whole record into text first
 * and hands all values to the store in a single call.
 */
#include "app/settings_store.h"

Settings settings;

void loadSettingValue(Settings& record, const char* name, const unsigned char* data, uint32_t size)
{
    char text[storedValueLimit];
    int length = 0;
    // Stops at the limit even when no NUL was met, so text may lack a terminator and is parsed by
    // its length.
    while (static_cast<uint32_t>(length) < size && length < static_cast<int>(storedValueLimit) && data[length] != 0) {
        text[length] = static_cast<char>(data[length]);
        ++length;
    }
    const SettingInfo* setting = findSetting(name);
    if (!setting)
        return;
    setSettingValue(record, *setting, parseSettingText(text, length));
    if (setting->kind == SettingKind::number)
        record.*(setting->field) = clampIntoRange(record.*(setting->field), setting->range);
}

void loadSettings()
{
    StoreReader reader = nullptr;
    if (!storeOpenForReading(reader))
        return;
    for (const char* name : settingsLoadOrder) {
        unsigned char buffer[storedValueLimit] = {};
        uint32_t size = storedValueLimit;
        if (storeQueryValue(reader, name, buffer, size))
            loadSettingValue(settings, name, buffer, size);
    }
    storeClose(reader);
}

bool saveSettings(const Settings& record, StoreFailure& failure)
{
    // The entries of values point into texts, so both arrays must last until storeSaveValues
    // returns.
    char texts[settingCount][settingTextSize];
    StoreValue values[settingCount];
    for (int i = 0; i < settingCount; ++i) {
        const char* name = settingsSaveOrder[i];
        const int length = settingText(settingValueOf(record, *findSetting(name)), texts[i]);
        // The size counts the terminating NUL: "80" is handed over as 3 bytes.
        values[i] = {name, reinterpret_cast<const unsigned char*>(texts[i]), static_cast<uint32_t>(length + 1)};
    }
    return storeSaveValues(values, settingCount, failure);
}
