// The eight user settings: the record with its defaults, the ranges of the
// numeric ones, their decimal text form, stepping, and the resolution table.
#pragma once
#include <cstdint>

// Fields bear the names of the stored values.
struct Settings {
    int16_t Quality = 40;
    int16_t Zoom = 80;
    int16_t LifeTimeOneFig = 300;
    int16_t Brightness = 250;
    int16_t IntensityDeformation = 5;
    int16_t Res = 1;
    uint8_t on3D = 1;
    uint8_t onColor = 0;
};

struct SettingRange {
    int16_t minimum;
    int16_t maximum;
    int16_t step;
};

// The five numeric settings and the three others, described as data.
struct NumericSetting {
    const char* name;
    int16_t Settings::*field;
    SettingRange range;
};
constexpr int numericSettingCount = 5;
extern const NumericSetting numericSettings[numericSettingCount]; // Quality, Zoom, LifeTimeOneFig, Brightness, IntensityDeformation
const NumericSetting* findNumericSetting(const char* name);

enum class StepDirection { down, up };
int16_t stepSetting(int16_t value, const SettingRange& range, StepDirection direction);

// Decimal text of n: '-' for negatives, no leading zeros, no fill.
// The buffer needs 12 bytes; returns the text's length.
constexpr int settingTextSize = 12;
int settingText(int32_t n, char (&text)[settingTextSize]);
// Skips white space, takes one sign, then digits up to the first non-digit
// or the end. No digits gives 0. Wraps modulo 2^32 like the 32-bit result.
int32_t parseSettingText(const char* text, int length);

struct DisplayMode {
    int16_t width = 0;
    int16_t height = 0;
    int16_t bitsPerPixel = 0;
};

struct ResolutionEntry {
    const char* label;
    DisplayMode mode;
};
constexpr int resolutionCount = 4;
extern const ResolutionEntry ResolutionTable[resolutionCount];
// The table's mode for Res 0 to 3; all zero for any other value.
DisplayMode displayModeFor(int16_t res);

// What a stored decimal text n sets a field to: its low 16 bits, read as
// signed, for the numeric settings and Res; 1 when non-zero, else 0, for the
// flags. False for a name that is not one of the eight.
bool applySettingValue(Settings& record, const char* name, int32_t n);
// The number a field holds, by stored-value name; false for an unknown name.
bool settingValue(const Settings& record, const char* name, int32_t& n);
// A numeric value moved into its range; values inside are unchanged.
int16_t clampIntoRange(int16_t value, const SettingRange& range);
