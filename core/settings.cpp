#include "core/settings.h"

#include <cstring>

const NumericSetting numericSettings[numericSettingCount] = {
    {"Quality", &Settings::Quality, {10, 100, 5}},
    {"Zoom", &Settings::Zoom, {10, 100, 10}},
    {"LifeTimeOneFig", &Settings::LifeTimeOneFig, {100, 800, 20}},
    {"Brightness", &Settings::Brightness, {10, 250, 10}},
    {"IntensityDeformation", &Settings::IntensityDeformation, {1, 10, 1}},
};

const NumericSetting* findNumericSetting(const char* name)
{
    for (const NumericSetting& setting : numericSettings)
        if (std::strcmp(setting.name, name) == 0)
            return &setting;
    return nullptr;
}

int16_t stepSetting(int16_t value, const SettingRange& range, StepDirection direction)
{
    const int32_t v = value;
    if (direction == StepDirection::up)
        return v <= range.maximum - range.step ? static_cast<int16_t>(v + range.step) : value;
    return v >= range.minimum + range.step ? static_cast<int16_t>(v - range.step) : value;
}

int settingText(int32_t n, char (&text)[settingTextSize])
{
    // Work on the magnitude as unsigned, so that -2^31 needs no special case.
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int length = 0;
    if (n < 0)
        text[length++] = '-';
    while (count > 0)
        text[length++] = digits[--count];
    text[length] = '\0';
    return length;
}

int32_t parseSettingText(const char* text, int length)
{
    int i = 0;
    while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

const ResolutionEntry ResolutionTable[resolutionCount] = {
    {"320x240x32", {320, 240, 32}},
    {"640x480x32", {640, 480, 32}},
    {"800x600x32", {800, 600, 32}},
    {"640x480x16", {640, 480, 16}},
};

DisplayMode displayModeFor(int16_t res)
{
    if (res < 0 || res >= resolutionCount)
        return DisplayMode{};
    return ResolutionTable[res].mode;
}

namespace {

int16_t* wideField(Settings& record, const char* name)
{
    if (const NumericSetting* setting = findNumericSetting(name))
        return &(record.*(setting->field));
    return std::strcmp(name, "Res") == 0 ? &record.Res : nullptr;
}

uint8_t* flagField(Settings& record, const char* name)
{
    if (std::strcmp(name, "on3D") == 0)
        return &record.on3D;
    return std::strcmp(name, "onColor") == 0 ? &record.onColor : nullptr;
}

} // namespace

bool applySettingValue(Settings& record, const char* name, int32_t n)
{
    if (int16_t* field = wideField(record, name)) {
        *field = static_cast<int16_t>(n);
        return true;
    }
    if (uint8_t* flag = flagField(record, name)) {
        *flag = n != 0 ? 1 : 0;
        return true;
    }
    return false;
}

bool settingValue(const Settings& record, const char* name, int32_t& n)
{
    auto& writable = const_cast<Settings&>(record);
    if (const int16_t* field = wideField(writable, name)) {
        n = *field;
        return true;
    }
    if (const uint8_t* flag = flagField(writable, name)) {
        n = *flag;
        return true;
    }
    return false;
}

int16_t clampIntoRange(int16_t value, const SettingRange& range)
{
    if (value < range.minimum)
        return range.minimum;
    if (value > range.maximum)
        return range.maximum;
    return value;
}
