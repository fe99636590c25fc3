/*
 * Finds settings by name and reads, writes, steps, clamps, prints and parses their values. The
 * calls that take a name look up a row of settingTable, then reach the record through
 * settingValueOf or setSettingValue. Writing checks no range: clampIntoRange is a separate step
 * for the caller, and an unknown Res is dealt with when it is looked up.
 */
#include "core/settings.h"

#include <cstring>

const SettingInfo* findSetting(const char* name)
{
    for (const SettingInfo& setting : settingTable)
        if (std::strcmp(setting.name, name) == 0)
            return &setting;
    return nullptr;
}

const SettingInfo* findNumericSetting(const char* name)
{
    const SettingInfo* setting = findSetting(name);
    return setting && setting->kind == SettingKind::number ? setting : nullptr;
}

int32_t settingValueOf(const Settings& record, const SettingInfo& setting)
{
    // The kind must be tested first, as the member pointer a row does not use is null; the mode is
    // held in field, like a number.
    return setting.kind == SettingKind::flag ? record.*(setting.flag) : record.*(setting.field);
}

int32_t settingDefault(const SettingInfo& setting) { return settingValueOf(Settings{}, setting); }

void setSettingValue(Settings& record, const SettingInfo& setting, int32_t n)
{
    if (setting.kind == SettingKind::flag)
        record.*(setting.flag) = n != 0 ? 1 : 0;
    else
        record.*(setting.field) = static_cast<int16_t>(n);
}

int16_t stepSetting(int16_t value, const SettingRange& range, StepDirection direction)
{
    // A step that would pass the end is not taken at all, rather than cut short: Zoom at 95 stays
    // 95, since 95 is more than 100 - 10.
    const int32_t v = value;
    if (direction == StepDirection::up)
        return v <= range.maximum - range.step ? static_cast<int16_t>(v + range.step) : value;
    return v >= range.minimum + range.step ? static_cast<int16_t>(v - range.step) : value;
}

int settingText(int32_t n, char (&text)[settingTextSize])
{
    // Work on the magnitude as unsigned, so that -2^31 needs no special case.
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    // Ten digits hold the largest magnitude, 2147483648. They come out lowest first and are copied
    // in reverse; the do loop lets 0 give "0".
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
    // Unsigned, so that overflow wraps instead of being undefined: "4294967297" gives 1.
    uint32_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// A stored Res is an index into these rows, so moving one changes what saved settings select.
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

int32_t resolutionShownFor(int16_t res)
{
    return res >= 0 && res < resolutionCount ? res : Settings{}.Res;
}

bool applySettingValue(Settings& record, const char* name, int32_t n)
{
    const SettingInfo* setting = findSetting(name);
    if (setting)
        setSettingValue(record, *setting, n);
    return setting != nullptr;
}

bool settingValue(const Settings& record, const char* name, int32_t& n)
{
    const SettingInfo* setting = findSetting(name);
    if (setting)
        n = settingValueOf(record, *setting);
    return setting != nullptr;
}

int16_t clampIntoRange(int16_t value, const SettingRange& range)
{
    // Only the ends are enforced, not the step: a Quality of 43 stays 43.
    if (value < range.minimum)
        return range.minimum;
    if (value > range.maximum)
        return range.maximum;
    return value;
}
