// What the settings dialog tells the user when OK cannot save the settings,
// in the dialog's language.
#pragma once
#include <string>

#include "platform/store.h"

// The message box's caption.
extern const char* const saveFailureCaption;

// That the settings could not be saved, why in the dialog's words, and the
// system's own words: one line each (the last two when there are any),
// without a final line break. UTF-8.
std::string saveFailureMessage(const StoreFailure& failure);
