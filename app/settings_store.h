// Loading the settings from the per-user store at start-up, and saving them
// when the settings dialog closes with OK.
#pragma once
#include "core/settings.h"
#include "platform/store.h"

// The settings of the process: loaded at start-up, edited by the settings
// dialog's scroll bars, and copied by the run into the animation it draws.
extern Settings settings;

// Replaces the process's settings with every value present and readable;
// the rest keep what they hold. Numeric values outside their ranges are
// moved into them. Failures are silent.
void loadSettings();
// Writes every setting of record, or none: false, with the reason in
// failure, when they could not be written.
bool saveSettings(const Settings& record, StoreFailure& failure);

// One stored value as the loader takes it: data up to the first NUL (at most
// five bytes), parsed as decimal text, applied to record and clamped.
void loadSettingValue(Settings& record, const char* name, const unsigned char* data, uint32_t size);

// The orders in which values are read and written: settingsLoadOrder and
// settingsSaveOrder (core/settings.h).
constexpr uint32_t storedValueLimit = 5;
