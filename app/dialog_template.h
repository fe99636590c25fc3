// The settings dialog's template: title, font, size and the 27 controls in
// template (and tab) order, each of its kind. Start-up hands it to the
// platform's showSettingsDialog, which builds the dialog from it.
#pragma once
#include <cstdint>

#include "platform/dialog_layout.h"

namespace control {
constexpr int32_t qualityBar = 1008;
constexpr int32_t zoomBar = 1021;
constexpr int32_t lifeTimeBar = 1024;
constexpr int32_t deformationBar = 1027;
constexpr int32_t brightnessBar = 1028;
constexpr int32_t qualityLabel = 1018;
constexpr int32_t zoomLabel = 1022;
constexpr int32_t lifeTimeLabel = 1023;
constexpr int32_t deformationLabel = 1032;
constexpr int32_t brightnessLabel = 1035;
constexpr int32_t resolutionCombo = 1031;
constexpr int32_t lightingCheck = 1033;
constexpr int32_t colourCheck = 1034;
constexpr int32_t mailLink = 1026;
constexpr int32_t webLink = 1029;
} // namespace control

// The build's texts: a mailto link (the mail button shows its bare address),
// a web address, and up to two lines naming the product and its version.
extern const char* const contactMailLink;
extern const char* const contactWebLink;
extern const char* const aboutText;

extern const DialogTemplate settingsDialogTemplate;
