// Texts made from the settings table: the command-line flags for --help,
// the settings tables of the README and the manual page, and the
// xscreensaver panel's description of the hack.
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
