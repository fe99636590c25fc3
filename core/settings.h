// The user settings: the record with its defaults, the ranges of the
// numeric ones, their decimal text form, stepping, and the resolution table.
#pragma once
#include <array>
#include <cstdint>

// Fields bear the names of the stored values; the initialisers are the
// defaults. A setting is a field here and a row in settingTable below.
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

struct SettingRange {
    int16_t minimum;
    int16_t maximum;
    int16_t step;
};

// How a setting is held, shown and given: a number in a range (a scroll bar
// in the dialog, a slider in xscreensaver), a flag (a check box), or the
// display mode (an index into ResolutionTable, chosen from a list).
enum class SettingKind { number, flag, mode };

// One row of the settings table. Everything that lists the settings (the
// store's read and write orders, the clamping at load, the dialog's
// bindings, quillane-render --set, the Linux command-line flags, the
// xscreensaver panel, --help and the manual's table) is made from it; a
// setting's default is its field's initialiser in Settings.
struct SettingInfo {
    const char* name;            // the stored value's name, also the field's
    const char* option;          // command line: -option N, or -option / -no-option for a flag
    const char* title;           // short English label (the xscreensaver panel)
    SettingKind kind;
    int16_t Settings::*field;    // numbers and the mode
    uint8_t Settings::*flag;     // flags
    SettingRange range;          // numbers: clamped into at load, stepped by the dialog; mode: the table's indices
    int32_t control;             // the dialog's scroll bar, combo box or check box
    int32_t valueLabel;          // the dialog's label showing a number; 0 for none
    int8_t loadPosition;         // place in the order the store reads values
    int8_t savePosition;         // place in the order the store writes values
    const char* meaning;         // one line
};

// In the order of the record, which is also the order in which the dialog
// fills its labels and matches a scroll message with its bar.
inline constexpr SettingInfo settingTable[] = {
    {"Quality", "quality", "Points per pass", SettingKind::number, &Settings::Quality, nullptr, {10, 100, 5},
     1008, 1018, 2, 1, "points per pass: Quality x 200"},
    {"Zoom", "zoom", "Picture size", SettingKind::number, &Settings::Zoom, nullptr, {10, 100, 10},
     1021, 1022, 1, 0, "picture size in percent of the screen"},
    {"LifeTimeOneFig", "lifetime", "Lifetime of a figure", SettingKind::number, &Settings::LifeTimeOneFig, nullptr,
     {100, 800, 20}, 1024, 1023, 0, 2, "frames a figure lives before the next preset"},
    {"Brightness", "brightness", "Brightness", SettingKind::number, &Settings::Brightness, nullptr, {10, 250, 10},
     1028, 1035, 3, 3, "base intensity of a point"},
    {"IntensityDeformation", "deformation", "Deformation", SettingKind::number, &Settings::IntensityDeformation,
     nullptr, {1, 10, 1}, 1027, 1032, 4, 4, "strength of the random deformation"},
    {"Res", "mode", "Display mode", SettingKind::mode, &Settings::Res, nullptr, {0, resolutionCount - 1, 1}, 1031, 0, 5, 5,
     "display mode: 320x240x32, 640x480x32, 800x600x32, 640x480x16"},
    {"on3D", "lighting", "Lighting", SettingKind::flag, nullptr, &Settings::on3D, {0, 1, 1}, 1033, 0, 6, 6,
     "lighting: brighter towards the centre"},
    {"onColor", "colour", "Colour", SettingKind::flag, nullptr, &Settings::onColor, {0, 1, 1}, 1034, 0, 7, 7,
     "colour: random channel inversion for each figure"},
};
constexpr int settingCount = static_cast<int>(sizeof settingTable / sizeof settingTable[0]);

// The stored names in the order the store reads them, and writes them.
using SettingNames = std::array<const char*, settingCount>;
constexpr SettingNames settingNamesBy(int8_t SettingInfo::*position)
{
    SettingNames names{};
    for (const SettingInfo& setting : settingTable)
        names[setting.*position] = setting.name;
    return names;
}
inline constexpr SettingNames settingsLoadOrder = settingNamesBy(&SettingInfo::loadPosition);
inline constexpr SettingNames settingsSaveOrder = settingNamesBy(&SettingInfo::savePosition);

// The row of a stored name; null for a name that is not a setting's.
const SettingInfo* findSetting(const char* name);
// The row of a numeric setting; null for any other name.
const SettingInfo* findNumericSetting(const char* name);
// The value a setting holds in record, and its default.
int32_t settingValueOf(const Settings& record, const SettingInfo& setting);
int32_t settingDefault(const SettingInfo& setting);
// Sets a setting as a stored decimal text n sets it (see applySettingValue).
void setSettingValue(Settings& record, const SettingInfo& setting, int32_t n);

enum class StepDirection { down, up };
int16_t stepSetting(int16_t value, const SettingRange& range, StepDirection direction);

// Decimal text of n: '-' for negatives, no leading zeros, no fill.
// The buffer needs 12 bytes; returns the text's length.
constexpr int settingTextSize = 12;
int settingText(int32_t n, char (&text)[settingTextSize]);
// Skips white space, takes one sign, then digits up to the first non-digit
// or the end. No digits gives 0. Wraps modulo 2^32 like the 32-bit result.
int32_t parseSettingText(const char* text, int length);

// The table's mode for Res 0 to 3; all zero for any other value.
DisplayMode displayModeFor(int16_t res);
// The list entry the settings dialog shows selected for a stored Res: Res
// itself for 0 to 3, the default mode's entry for any other value, so that
// OK stores a mode that opens.
int32_t resolutionShownFor(int16_t res);

// What a stored decimal text n sets a field to: its low 16 bits, read as
// signed, for the numeric settings and Res; 1 when non-zero, else 0, for the
// flags. False for a name that is not one of the eight.
bool applySettingValue(Settings& record, const char* name, int32_t n);
// The number a field holds, by stored-value name; false for an unknown name.
bool settingValue(const Settings& record, const char* name, int32_t& n);
// A numeric value moved into its range; values inside are unchanged.
int16_t clampIntoRange(int16_t value, const SettingRange& range);
