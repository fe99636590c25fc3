// --help and --version, each alone, answer; every other command line goes to
// the start-up, whose mode is the second character of the argument text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/linux/program_information.h"

namespace {

// Puts a program name in front, so each test lists only what follows it. The array has no closing
// null pointer as main's argv does, so the count alone bounds it. The vector is gone on return, so
// the text must not live in it.
const char* answer(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "quillane");
    return programInformation(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ProgramInformation, VersionIsTheProjectVersion)
{
    ASSERT_NE(answer({"--version"}), nullptr);
    EXPECT_STREQ(answer({"--version"}), "quillane " QUILLANE_VERSION "\n");
}

TEST(ProgramInformation, HelpNamesTheModesKeysAndSettingsPlace)
{
    // Stops the test on null, from which no std::string may be built.
    ASSERT_NE(answer({"--help"}), nullptr);
    const std::string help = answer({"--help"});
    for (const char* part : {"Usage: quillane", "/s", "/c", "--version", "key", "mouse move",
                             "~/.config}/Software/Quillane/", "xscreensaver"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_EQ(help.back(), '\n');
}

TEST(ProgramInformation, HelpListsEverySettingsFlag)
{
    const std::string help = answer({"--help"});
    for (const SettingInfo& setting : settingTable) {
        // Line break and indent pin the flag to the start of a help line.
        EXPECT_NE(help.find(std::string("\n  -") + setting.option), std::string::npos) << setting.option;
        EXPECT_NE(help.find(setting.meaning), std::string::npos) << setting.option;
    }
    for (const char* flag : {"-root", "-window-id", "-fps"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

TEST(ProgramInformation, EveryOtherCommandLineStartsAsBefore)
{
    // Near misses in case, length and trailing blank, and either option in company: the match must
    // be whole.
    const std::vector<std::vector<const char*>> others = {
        {},
        {"/s"},
        {"/c"},
        {"-h"},
        {"--HELP"},
        {"--help "},
        {"--helpx"},
        {"--versio"},
        {"--help", "/s"},
        {"/s", "--help"},
        {"--version", "--help"},
        {""},
    };
    for (const auto& arguments : others) {
        std::string line;
        // The brackets tell no argument, an empty message, from one empty argument, shown as [].
        for (const char* a : arguments)
            line += std::string("[") + a + "]";
        EXPECT_EQ(answer(arguments), nullptr) << line;
    }
}

} // namespace
