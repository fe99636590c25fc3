// The command line of an xscreensaver hack: which command lines are read
// that way, what each flag sets, and the faults that end with code 2.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/hack_arguments.h"

namespace {

// Builds an argv as main would receive it, with a program name in slot 0, so the caller's first
// argument lands at index 1. Only the pointers are copied, so the strings behind them must outlive
// the returned vector. No null pointer is added at the end, which is why callers pass the size
// along with data().
std::vector<const char*> commandLine(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "quillane");
    return arguments;
}

TEST(HackArguments, OnlyAFirstHackFlagMakesAHackCommandLine)
{
    // The expected answer depends on the first argument alone. A leading "/s" stays false though
    // "-zoom 30" follows, and a leading "--window-id" stays true though the parser later refuses
    // the "/s" behind it.
    struct Case {
        std::vector<const char*> arguments;
        bool hack;
    };
    const Case cases[] = {
        {{"-root"}, true},          {{"-window"}, true},       {{"-window-id", "0x2a"}, true},
        {{"-fps"}, true},           {{"-zoom", "30"}, true},   {{"-no-lighting"}, true},
        {{"-colour"}, true},        {{"-mode", "1"}, true},    {{}, false},
        {{"/s"}, false},            {{"/s", "-zoom", "30"}, false}, {{"--window-id", "0x2a", "/s"}, true},
        {{"--help"}, false},        {{"--version", "x"}, false}, {{"-no-zoom"}, false}, {{"-zoomx"}, false},
        {{"-"}, false},             {{"--"}, false},           {{"---root"}, false}, {{"-Zoom"}, false},
        // Windows-style texts: the second character chooses the mode.
        {{"-s"}, false},            {{"-c"}, false},           {{"-speed", "3"}, false}, {{"/p", "123"}, false},
        // Two dashes and a letter is a long flag, refused by the parser when it is none.
        {{"--speed", "3"}, true},   {{"--window-id=0x2a"}, true}, {{"--no-zoom"}, true},
    };
    for (const Case& c : cases) {
        const std::vector<const char*> argv = commandLine(c.arguments);
        // The case without arguments has no element 0, so the message has to test for it before
        // indexing.
        EXPECT_EQ(isHackCommandLine(static_cast<int>(argv.size()), argv.data()), c.hack)
            << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    }
}

// What one command line sets: the settings as a record over the defaults,
// and -fps.
struct Parsed {
    Settings record;
    bool fps = false;
};

// On failure it returns false with the parser's message in error and leaves parsed as it was. On
// success the overrides go on top of whatever parsed.record already holds, so a caller that wants
// them over the defaults must pass a fresh Parsed.
bool parse(const std::vector<const char*>& arguments, Parsed& parsed, std::string& error)
{
    const std::vector<const char*> argv = commandLine(arguments);
    HackArguments hack;
    if (!parseHackArguments(static_cast<int>(argv.size()), argv.data(), hack, error))
        return false;
    applySettingOverrides(hack.overrides, parsed.record);
    parsed.fps = hack.framesPerSecond;
    return true;
}

// xscreensaver runs "quillane -root" as "quillane --root": every flag of the
// settings table, and the window flags, in the first place and later, work
// with one dash and with two, and set the same.
TEST(HackArguments, EveryFlagWorksWithOneDashOrTwo)
{
    struct Case {
        // Held as a string because the "no-" forms are put together at run time. The value beside
        // it is a borrowed pointer, and null means that the flag takes no value.
        std::string flag; // without its dashes
        const char* value;
        Settings expected;
        bool fps;
    };
    std::vector<Case> cases = {
        {"root", nullptr, Settings{}, false},
        {"window", nullptr, Settings{}, false},
        {"window-id", "0x2a00007", Settings{}, false},
        {"fps", nullptr, Settings{}, true},
    };
    // Expectations come from the table itself, so a setting added there is tested without a change
    // here. Each case starts from fresh defaults and changes one setting.
    for (const SettingInfo& setting : settingTable) {
        Settings set;
        switch (setting.kind) {
        case SettingKind::number:
            // The expected value is the maximum because 99999 is passed and moved down to it. This
            // holds only while no setting in the table has a maximum above 99999.
            setSettingValue(set, setting, setting.range.maximum);
            cases.push_back({setting.option, "99999", set, false}); // moved to its maximum
            break;
        case SettingKind::mode:
            setSettingValue(set, setting, resolutionCount - 1);
            cases.push_back({setting.option, ResolutionTable[resolutionCount - 1].label, set, false});
            break;
        case SettingKind::flag: {
            // Passing the default would prove nothing, since an ignored flag would give the same
            // record. A setting that is on by default therefore expects 0 and is given as "no-"
            // plus its name; one that is off expects 1 and uses the bare name.
            const int32_t other = settingDefault(setting) ? 0 : 1; // the flag that changes it
            setSettingValue(set, setting, other);
            cases.push_back({(other ? "" : "no-") + std::string(setting.option), nullptr, set, false});
            break;
        }
        }
    }
    for (const Case& c : cases)
        for (const char* dashes : {"-", "--"}) {
            // Both argument lists below keep flag.c_str(), so this string has to live until the
            // end of the loop body.
            const std::string flag = dashes + c.flag;
            SCOPED_TRACE(flag);
            std::vector<const char*> first = {flag.c_str()};
            if (c.value)
                first.push_back(c.value);
            // The leading "-root" keeps its single dash even when the tested flag has two, so
            // mixed styles on one command line are covered as well.
            std::vector<const char*> later = {"-root"};
            later.insert(later.end(), first.begin(), first.end());
            for (const std::vector<const char*>* arguments : {&first, &later}) {
                const std::vector<const char*> argv = commandLine(*arguments);
                EXPECT_TRUE(isHackCommandLine(static_cast<int>(argv.size()), argv.data()));
                Parsed parsed;
                std::string error;
                ASSERT_TRUE(parse(*arguments, parsed, error)) << error;
                // Comparing the whole record also catches a flag that changes a setting other than
                // its own.
                EXPECT_EQ(std::memcmp(&parsed.record, &c.expected, sizeof parsed.record), 0);
                EXPECT_EQ(parsed.fps, c.fps);
            }
        }
}

struct ParseCase {
    std::vector<const char*> arguments;
    Settings expected; // the defaults as loaded, with the flags applied
    bool fps;
};

// Takes a plain function pointer, to which a lambda converts only if it captures nothing. The
// result differs from the defaults just in what the lambda assigns.
Settings with(void (*change)(Settings&))
{
    Settings s;
    change(s);
    return s;
}

TEST(HackArguments, EachFlagSetsItsSettingAsAStoredValueWould)
{
    // The zoom cases pin the range 10 to 100 and show that limiting comes before any narrowing.
    // Cut to signed 16 bits, 99999 would become -31073 and end at 10 instead of 100. A mode may be
    // given by its label or by its index, so "640x480x16" gives 3 and "0" gives 0.
    const ParseCase cases[] = {
        {{"-root"}, Settings{}, false},
        {{"-root", "-zoom", "30"}, with([](Settings& s) { s.Zoom = 30; }), false},
        {{"-zoom", "5"}, with([](Settings& s) { s.Zoom = 10; }), false},        // moved into the range
        {{"-zoom", "99999"}, with([](Settings& s) { s.Zoom = 100; }), false},   // not its low 16 bits
        {{"-zoom", "-70000"}, with([](Settings& s) { s.Zoom = 10; }), false},
        {{"-zoom", "35"}, with([](Settings& s) { s.Zoom = 35; }), false},       // off the grid, as stored
        {{"-quality", "100", "-lifetime", "800", "-brightness", "+10", "-deformation", "1"},
         with([](Settings& s) { s.Quality = 100; s.LifeTimeOneFig = 800; s.Brightness = 10; s.IntensityDeformation = 1; }),
         false},
        {{"-mode", "640x480x16"}, with([](Settings& s) { s.Res = 3; }), false},
        {{"-mode", "0"}, with([](Settings& s) { s.Res = 0; }), false},
        {{"-no-lighting", "-colour"}, with([](Settings& s) { s.on3D = 0; s.onColor = 1; }), false},
        {{"-colour", "-no-colour", "-lighting"}, Settings{}, false}, // the last one counts
        {{"-zoom", "30", "-zoom", "50"}, with([](Settings& s) { s.Zoom = 50; }), false},
        {{"-root", "-fps", "-zoom", "30", "--window-id", "0x2a00007"}, with([](Settings& s) { s.Zoom = 30; }), true},
        {{"-window-id", "0x2a00007", "-quality", "20"}, with([](Settings& s) { s.Quality = 20; }), false},
        {{"-window", "--window-id=0x2a00007"}, Settings{}, false},
    };
    for (const ParseCase& c : cases) {
        const std::vector<const char*> argv = commandLine(c.arguments);
        // Reads element 0 unguarded, so a case added to this table needs at least one argument.
        SCOPED_TRACE(std::string(c.arguments[0]) + " ... (" + std::to_string(c.arguments.size()) + " words)");
        HackArguments hack;
        std::string error;
        ASSERT_TRUE(parseHackArguments(static_cast<int>(argv.size()), argv.data(), hack, error)) << error;
        Settings record;
        applySettingOverrides(hack.overrides, record);
        EXPECT_EQ(std::memcmp(&record, &c.expected, sizeof record), 0);
        EXPECT_EQ(hack.framesPerSecond, c.fps);
    }
}

TEST(HackArguments, SettingsNotGivenKeepTheLoadedValues)
{
    const std::vector<const char*> argv = commandLine({"-root", "-zoom", "30"});
    HackArguments hack;
    std::string error;
    ASSERT_TRUE(parseHackArguments(static_cast<int>(argv.size()), argv.data(), hack, error));
    Settings loaded;
    loaded.Quality = 65;
    loaded.Res = 7; // a stored mode outside the table stays, as the store leaves it
    loaded.onColor = 1;
    // The copy must be taken before Zoom is set in loaded below, because loaded then turns into
    // the expected record. Only the override may bring 30 into record.
    Settings record = loaded;
    applySettingOverrides(hack.overrides, record);
    loaded.Zoom = 30;
    EXPECT_EQ(std::memcmp(&record, &loaded, sizeof record), 0);
}

TEST(HackArguments, MalformedCommandLinesSayWhatIsWrong)
{
    struct Case {
        std::vector<const char*> arguments;
        // A part of the message, not the whole of it, so the wording around it can change without
        // breaking the test.
        const char* named; // the message names it
    };
    // Numbers outside a setting's range are moved into it, but text that is no number, or a number
    // as large as 99999999999, is refused. Modes are never moved: 4 and -1 are errors. The word
    // after a flag that needs a value is taken as that value even if it starts with a dash, as "-"
    // and "-1" show. An on/off flag takes none, so the "1" after "-lighting" is read as an option
    // of its own.
    const Case cases[] = {
        {{"-zoom"}, "-zoom needs a value"},
        {{"-root", "-quality"}, "-quality needs a value"},
        {{"-zoom", "abc"}, "'abc' is not a whole number"},
        {{"-zoom", "3x"}, "'3x'"},
        {{"-zoom", ""}, "''"},
        {{"-zoom", "-"}, "'-'"},
        {{"-zoom", "0x10"}, "'0x10'"},
        {{"-quality", "99999999999"}, "'99999999999'"},
        {{"-mode", "4"}, "'4' is not a display mode"},
        {{"-mode", "-1"}, "'-1' is not a display mode"},
        {{"-mode", "1024x768x32"}, "640x480x16"},
        {{"-root", "-no-zoom"}, "unknown option '-no-zoom'"},
        {{"-root", "/s"}, "unknown option '/s'"},
        {{"-root", "-speed", "3"}, "unknown option '-speed'"},
        {{"--speed", "3"}, "unknown option '--speed'"},
        {{"--window-id", "0x2a", "/s"}, "unknown option '/s'"},
        {{"--zoom", "abc"}, "--zoom: 'abc' is not a whole number"},
        {{"--root", "--mode"}, "--mode needs a value"},
        {{"--root", "--no-zoom"}, "unknown option '--no-zoom'"},
        {{"--root", "--"}, "unknown option '--'"},
        {{"-lighting", "1"}, "unknown option '1'"},
    };
    for (const Case& c : cases) {
        const std::vector<const char*> argv = commandLine(c.arguments);
        HackArguments hack;
        std::string error;
        EXPECT_FALSE(parseHackArguments(static_cast<int>(argv.size()), argv.data(), hack, error)) << c.named;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

} // namespace
