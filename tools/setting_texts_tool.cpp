// Prints a text made from the settings table: the xscreensaver
// configuration (xml), the README's table (readme), the manual page's
// table (man), the --help lines of the setting flags (help), the page's
// panel (panel) or, for
// scripts (fuzz/make_seeds.py), the table's rows (table); to the file named
// second, or to standard output.
//
//   quillane-setting-texts xml|readme|man|help|panel|table [FILE]
#include <cstdio>
#include <cstring>
#include <string>

#include "core/setting_texts.h"
#include "core/settings.h"

namespace {

// One line per setting in the table's order, its fields apart by tabs: the
// stored name, the kind (number, flag or mode), the default, the minimum,
// maximum and step, and its places in the store's read and write orders.
std::string tableRows()
{
    std::string rows;
    for (const SettingInfo& s : settingTable) {
        const char* kind = s.kind == SettingKind::number ? "number" : s.kind == SettingKind::flag ? "flag" : "mode";
        const int32_t fields[] = {settingDefault(s), s.range.minimum, s.range.maximum, s.range.step,
                                  s.loadPosition, s.savePosition};
        rows += std::string(s.name) + '\t' + kind;
        for (int32_t field : fields) {
            char text[settingTextSize];
            settingText(field, text);
            rows += std::string("\t") + text;
        }
        rows += '\n';
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: quillane-setting-texts xml|readme|man|help|panel|table [FILE]\n", stderr);
        return 2;
    }
    std::string text;
    if (std::strcmp(argv[1], "xml") == 0)
        text = xscreensaverConfig();
    else if (std::strcmp(argv[1], "readme") == 0)
        text = settingsMarkdownTable();
    else if (std::strcmp(argv[1], "man") == 0)
        text = settingsManTable();
    else if (std::strcmp(argv[1], "help") == 0)
        text = settingFlagsHelp();
    else if (std::strcmp(argv[1], "panel") == 0)
        text = settingsPanelHtml();
    else if (std::strcmp(argv[1], "table") == 0)
        text = tableRows();
    else {
        std::fprintf(stderr, "quillane-setting-texts: unknown text '%s'\n", argv[1]);
        return 2;
    }
    std::FILE* out = argc == 3 ? std::fopen(argv[2], "wb") : stdout;
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return (argc == 3 ? std::fclose(out) == 0 : std::fflush(out) == 0) && written ? 0 : 1;
}
