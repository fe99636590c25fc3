// The command line of an xscreensaver hack: which command lines are read
// that way, what each flag sets, and the faults that end with code 2.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/hack_arguments.h"

namespace {

// Puts a program name at index 0, so an empty list still gives argc 1. The result has no null at
// its end, so the tests pass its size along as argc. It holds pointers only; the strings are
// literals and outlive it.
std::vector<const char*> commandLine(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "quillane");
    return arguments;
}

TEST(HackArguments, OnlyAFirstHackFlagMakesAHackCommandLine)
{
    struct Case {
        std::vector<const char*> arguments;
        bool hack;
    };
    // The false rows are near misses: a hack flag that isn't first doesn't count, case and the
    // whole word must match, and -no- doesn't go with a flag that takes a value.
    const Case cases[] = {
        {{"-root"}, true},          {{"-window"}, true},       {{"-window-id", "0x2a"}, true},
        {{"-fps"}, true},           {{"-zoom", "30"}, true},   {{"-no-lighting"}, true},
        {{"-colour"}, true},        {{"-mode", "1"}, true},    {{}, false},
        {{"/s"}, false},            {{"/s", "-zoom", "30"}, false}, {{"--window-id", "0x2a", "/s"}, false},
        {{"--help"}, false},        {{"-no-zoom"}, false},     {{"-zoomx"}, false},
        {{"-"}, false},             {{"-Zoom"}, false},
    };
    for (const Case& c : cases) {
        const std::vector<const char*> argv = commandLine(c.arguments);
        // The empty row has no first argument to index, hence the test before arguments[0].
        EXPECT_EQ(isHackCommandLine(static_cast<int>(argv.size()), argv.data()), c.hack)
            << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    }
}

// fps stands beside expected because -fps is reported in HackArguments and leaves the Settings
// record alone.
struct ParseCase {
    std::vector<const char*> arguments;
    Settings expected; // the defaults as loaded, with the flags applied
    bool fps;
};

// Starts from the defaults, so a row names just the fields its flags change. The lambdas capture
// nothing, which lets them convert to a plain function pointer.
Settings with(void (*change)(Settings&))
{
    Settings s;
    change(s);
    return s;
}

TEST(HackArguments, EachFlagSetsItsSettingAsAStoredValueWould)
{
    // Values must be limited before they are narrowed to 16 bits: 99999 cut to its low 16 bits is
    // -31073, which would end at 10 instead of 100. The row that turns colour on and off again
    // expects plain defaults, so it relies on lighting being on and colour off in them.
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
        // Names the row in a failure, since all rows share the same checks. It needs at least one
        // argument in each row.
        SCOPED_TRACE(std::string(c.arguments[0]) + " ... (" + std::to_string(c.arguments.size()) + " words)");
        HackArguments hack;
        std::string error;
        ASSERT_TRUE(parseHackArguments(static_cast<int>(argv.size()), argv.data(), hack, error)) << error;
        Settings record;
        applySettingOverrides(hack.overrides, record);
        // Comparing the bytes also catches a flag that changes a field it shouldn't. Padding in
        // Settings would make this unreliable, as its bytes may differ between equal records.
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
    // Copied before the overrides are applied; loaded then gets the one expected change and serves
    // as the reference.
    Settings record = loaded;
    applySettingOverrides(hack.overrides, record);
    loaded.Zoom = 30;
    EXPECT_EQ(std::memcmp(&record, &loaded, sizeof record), 0);
}

TEST(HackArguments, MalformedCommandLinesSayWhatIsWrong)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* named; // the message names it
    };
    // Out of range isn't always limited: 99999 for -zoom is accepted and lowered, but 99999999999
    // is refused as a number, and a mode outside 0 to 3 is refused too. A switch takes no value,
    // so the 1 after -lighting is read as an option of its own.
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
        {{"-lighting", "1"}, "unknown option '1'"},
    };
    for (const Case& c : cases) {
        const std::vector<const char*> argv = commandLine(c.arguments);
        // Fresh for each row, so no override or message from an earlier row can satisfy the
        // checks.
        HackArguments hack;
        std::string error;
        EXPECT_FALSE(parseHackArguments(static_cast<int>(argv.size()), argv.data(), hack, error)) << c.named;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

} // namespace
