#include "app/settings_store.h"

#include "platform/store.h"

Settings settings;

const char* const settingsLoadOrder[8] = {"LifeTimeOneFig", "Zoom", "Quality", "Brightness",
                                          "IntensityDeformation", "Res", "on3D", "onColor"};
const char* const settingsSaveOrder[8] = {"Zoom", "Quality", "LifeTimeOneFig", "Brightness",
                                          "IntensityDeformation", "Res", "on3D", "onColor"};

void loadSettingValue(Settings& record, const char* name, const unsigned char* data, uint32_t size)
{
    char text[storedValueLimit];
    int length = 0;
    while (static_cast<uint32_t>(length) < size && length < static_cast<int>(storedValueLimit) && data[length] != 0) {
        text[length] = static_cast<char>(data[length]);
        ++length;
    }
    if (!applySettingValue(record, name, parseSettingText(text, length)))
        return;
    if (const NumericSetting* setting = findNumericSetting(name))
        record.*(setting->field) = clampIntoRange(record.*(setting->field), setting->range);
}

void loadSettings()
{
    StoreKey key = nullptr;
    if (storeOpenKey(key) != 0)
        return;
    for (const char* name : settingsLoadOrder) {
        unsigned char buffer[storedValueLimit] = {};
        uint32_t size = storedValueLimit;
        if (storeQueryValue(key, name, buffer, size) == 0)
            loadSettingValue(settings, name, buffer, size);
    }
    storeCloseKey(key);
}

void saveSettings(const Settings& record)
{
    StoreKey key = nullptr;
    if (storeOpenKey(key) != 0 && storeCreateKey(key) != 0)
        return;
    for (const char* name : settingsSaveOrder) {
        char text[settingTextSize];
        int32_t n = 0;
        settingValue(record, name, n);
        const int length = settingText(n, text);
        storeSetValue(key, name, reinterpret_cast<const unsigned char*>(text), static_cast<uint32_t>(length + 1));
    }
    storeCloseKey(key);
}
