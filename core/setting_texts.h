// Texts made from the settings table: the command-line flags for --help,
// the settings tables of the README and the manual page, the
// xscreensaver panel's description of the hack, and the page's panel.
#pragma once
#include <string>

// One line per setting: its flag, what it means, its range and default.
std::string settingFlagsHelp();
// The README's Markdown table of the settings.
std::string settingsMarkdownTable();
// The manual page's list of the settings, with their flags (roff).
std::string settingsManTable();
// The xscreensaver configuration file (quillane.xml).
std::string xscreensaverConfig();
// The page's panel (quillane.html): an HTML fragment with a control for
// each setting (a slider, the list of modes, a check box), its label and
// meaning; each control names its setting in data-setting.
std::string settingsPanelHtml();
