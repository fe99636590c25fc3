// Prints a text made from the settings table: the xscreensaver
// configuration (xml), the README's table (readme), the manual page's
// table (man) or the --help lines of the setting flags (help); to the file
// named second, or to standard output.
//
//   quillane-setting-texts xml|readme|man|help [FILE]
#include <cstdio>
#include <cstring>
#include <string>

#include "core/setting_texts.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: quillane-setting-texts xml|readme|man|help [FILE]\n", stderr);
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
