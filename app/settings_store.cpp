#include "app/settings_store.h"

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
    char texts[8][settingTextSize];
    StoreValue values[8];
    for (int i = 0; i < 8; ++i) {
        const char* name = settingsSaveOrder[i];
        int32_t n = 0;
        settingValue(record, name, n);
        const int length = settingText(n, texts[i]);
        values[i] = {name, reinterpret_cast<const unsigned char*>(texts[i]), static_cast<uint32_t>(length + 1)};
    }
    return storeSaveValues(values, 8, failure);
}
