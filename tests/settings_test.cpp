/*
 * Checks the settings core without a store: defaults, the table of settings, conversion between
 * numbers and text, stepping, display modes and access to a record by name. The table ties these
 * together: a lookup by name yields a row, whose range drives stepSetting and whose positions fix
 * the load and save orders. The parameterized tests run lists of cases through one function each.
 * Records are local to each test, so the tests share no changing state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/settings.h"

namespace {

TEST(Settings, Defaults)
{
    const Settings s;
    EXPECT_EQ(s.Quality, 40);
    EXPECT_EQ(s.Zoom, 80);
    EXPECT_EQ(s.LifeTimeOneFig, 300);
    EXPECT_EQ(s.Brightness, 250);
    EXPECT_EQ(s.IntensityDeformation, 5);
    EXPECT_EQ(s.Res, 1);
    EXPECT_EQ(s.on3D, 1);
    EXPECT_EQ(s.onColor, 0);
}

TEST(Settings, RangesAndTheirGrid)
{
    struct Expected {
        const char* name;
        int16_t minimum, maximum, step, defaultValue;
    };
    const Expected expected[] = {{"Quality", 10, 100, 5, 40},
                                 {"Zoom", 10, 100, 10, 80},
                                 {"LifeTimeOneFig", 100, 800, 20, 300},
                                 {"Brightness", 10, 250, 10, 250},
                                 {"IntensityDeformation", 1, 10, 1, 5}};
    const Settings defaults;
    for (const Expected& e : expected) {
        const SettingInfo* setting = findNumericSetting(e.name);
        ASSERT_NE(setting, nullptr) << e.name;
        EXPECT_EQ(setting->range.minimum, e.minimum) << e.name;
        EXPECT_EQ(setting->range.maximum, e.maximum) << e.name;
        EXPECT_EQ(setting->range.step, e.step) << e.name;
        EXPECT_EQ(defaults.*(setting->field), e.defaultValue) << e.name;
    }
    // Both names are in the table but aren't of the number kind, so this lookup returns null and
    // its callers must check for that.
    EXPECT_EQ(findNumericSetting("Res"), nullptr);
    EXPECT_EQ(findNumericSetting("on3D"), nullptr);
}

// The two orders differ in one place: LifeTimeOneFig is first when loading and third when saving,
// while the other seven keep the same sequence.
TEST(SettingTable, TheStoreKeepsItsNamesAndOrders)
{
    // Stores written by every earlier version must keep loading.
    const SettingNames load = {"LifeTimeOneFig", "Zoom", "Quality", "Brightness",
                               "IntensityDeformation", "Res", "on3D", "onColor"};
    const SettingNames save = {"Zoom", "Quality", "LifeTimeOneFig", "Brightness",
                               "IntensityDeformation", "Res", "on3D", "onColor"};
    for (int i = 0; i < settingCount; ++i) {
        EXPECT_STREQ(settingsLoadOrder[i], load[i]) << i;
        EXPECT_STREQ(settingsSaveOrder[i], save[i]) << i;
    }
}

TEST(SettingTable, EveryRowIsWhole)
{
    bool loadTaken[settingCount] = {}, saveTaken[settingCount] = {};
    for (const SettingInfo& s : settingTable) {
        SCOPED_TRACE(s.name);
        // The row's address is compared, so a repeated name fails: the lookup can return just one
        // of the two rows.
        EXPECT_EQ(findSetting(s.name), &s) << "stored names are unique";
        for (const SettingInfo& other : settingTable) {
            if (&other != &s) {
                EXPECT_STRNE(other.option, s.option) << "command-line flags are unique";
            }
        }
        // The bounds are ASSERTs because the positions index the two arrays below; an EXPECT would
        // carry on with a bad index.
        ASSERT_GE(s.loadPosition, 0);
        ASSERT_LT(s.loadPosition, settingCount);
        ASSERT_GE(s.savePosition, 0);
        ASSERT_LT(s.savePosition, settingCount);
        EXPECT_FALSE(loadTaken[s.loadPosition]) << "two settings are read in one place";
        EXPECT_FALSE(saveTaken[s.savePosition]) << "two settings are written in one place";
        loadTaken[s.loadPosition] = saveTaken[s.savePosition] = true;
        // A row has exactly one of the two member pointers: flag for flags, field for the other
        // kinds. Code that follows either one must look at kind first.
        EXPECT_EQ(s.kind == SettingKind::flag, s.flag != nullptr);
        EXPECT_EQ(s.kind != SettingKind::flag, s.field != nullptr);
        EXPECT_EQ(s.kind == SettingKind::number, s.valueLabel != 0) << "a number shows its value";
        EXPECT_GT(std::strlen(s.meaning), 0u);
        EXPECT_GT(std::strlen(s.title), 0u);
        // The stepping rule needs min + step <= max, and max and the default on the grid.
        const SettingRange& r = s.range;
        EXPECT_GT(r.step, 0);
        EXPECT_LE(r.minimum + r.step, r.maximum);
        // For LifeTimeOneFig (800 - 100) % 20 is 0. With a remainder, stepping up from the minimum
        // would stop short of the maximum.
        EXPECT_EQ((r.maximum - r.minimum) % r.step, 0);
        const int32_t value = settingDefault(s);
        EXPECT_GE(value, r.minimum);
        EXPECT_LE(value, r.maximum);
        EXPECT_EQ((value - r.minimum) % r.step, 0);
    }
    const SettingInfo& mode = *findSetting("Res");
    EXPECT_EQ(mode.range.maximum, resolutionCount - 1) << "the mode's range is the resolution table";
}

struct TextCase {
    int32_t n;
    const char* text;
};

class SettingText : public testing::TestWithParam<TextCase> {};

TEST_P(SettingText, DecimalWithoutFill)
{
    // The buffer must hold the longest 32-bit text, "-2147483648", which is 11 characters and a
    // NUL. The returned length leaves the NUL out.
    char text[settingTextSize];
    const int length = settingText(GetParam().n, text);
    EXPECT_STREQ(text, GetParam().text);
    EXPECT_EQ(length, static_cast<int>(std::strlen(GetParam().text)));
}

INSTANTIATE_TEST_SUITE_P(Values, SettingText,
                         testing::Values(TextCase{0, "0"}, TextCase{80, "80"}, TextCase{300, "300"}, TextCase{-1, "-1"},
                                         TextCase{-31073, "-31073"}, TextCase{2147483647, "2147483647"},
                                         TextCase{-2147483647 - 1, "-2147483648"}));

struct ParseCase {
    std::string text;
    int32_t n;
};

class ParseSettingText : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseSettingText, ReadsFromTheStart)
{
    const std::string& text = GetParam().text;
    EXPECT_EQ(parseSettingText(text.data(), static_cast<int>(text.size())), GetParam().n) << '"' << text << '"';
}

// "4\0" and "5" are separate literals because \05 would be read as one octal escape. One sign is
// allowed and digits must follow it at once, so "+-3" and "- 3" give 0. 99999 stays whole here;
// the cut to 16 bits comes when a value is applied to a record.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseSettingText,
    testing::Values(ParseCase{"80", 80}, ParseCase{"  60", 60}, ParseCase{" \t\n\v\f\r7", 7}, ParseCase{"+42", 42},
                    ParseCase{"-1", -1}, ParseCase{"12ab", 12}, ParseCase{"ab", 0}, ParseCase{"", 0}, ParseCase{"-", 0},
                    ParseCase{"+-3", 0}, ParseCase{"- 3", 0}, ParseCase{"99999", 99999}, ParseCase{"007", 7},
                    ParseCase{std::string("4\0" "5", 3), 4}, ParseCase{"\x2C\x01", 0},
                    // 2^32 + 1 wraps like the 32-bit result
                    ParseCase{"4294967297", 1}));

// The length is a hard limit, which five stored digits without a NUL depend on. In the second call
// the three characters read are all spaces, so the 9 is never reached.
TEST(ParseSettingText, StopsAtTheGivenLength)
{
    EXPECT_EQ(parseSettingText("12345", 3), 123);
    EXPECT_EQ(parseSettingText("   9", 3), 0);
}

struct StepCase {
    const char* name;
    int16_t value;
    StepDirection direction;
    int16_t expected;
};

class StepSetting : public testing::TestWithParam<StepCase> {};

TEST_P(StepSetting, OneLineStepWithinTheRange)
{
    const StepCase& c = GetParam();
    const SettingInfo* setting = findNumericSetting(c.name);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(stepSetting(c.value, setting->range, c.direction), c.expected)
        << c.name << " " << c.value << (c.direction == StepDirection::up ? " up" : " down");
}

constexpr StepDirection up = StepDirection::up;
constexpr StepDirection down = StepDirection::down;

// A step that would pass the limit in its own direction is refused, not shortened: Quality 98 up
// would be 103, so it stays 98 and doesn't become 100. From outside the range a step towards it is
// taken even if the result is still outside, as with Zoom 150 down to 140. At 32767 and -32768 the
// sum must not wrap around in 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepSetting,
    testing::Values(StepCase{"Quality", 40, up, 45}, StepCase{"Quality", 40, down, 35},
                    StepCase{"Quality", 100, up, 100}, StepCase{"Quality", 10, down, 10},
                    StepCase{"Quality", 95, up, 100}, StepCase{"Quality", 15, down, 10},
                    StepCase{"Quality", 98, up, 98}, StepCase{"Quality", 13, down, 13},
                    // Off the range (only from an old store or set directly): steps back in only.
                    StepCase{"Zoom", 150, down, 140}, StepCase{"Zoom", 150, up, 150}, StepCase{"Zoom", 5, up, 15},
                    StepCase{"Zoom", 5, down, 5}, StepCase{"LifeTimeOneFig", 790, up, 790},
                    StepCase{"LifeTimeOneFig", 32767, up, 32767}, StepCase{"LifeTimeOneFig", 32767, down, 32747},
                    StepCase{"LifeTimeOneFig", -32768, down, -32768},
                    StepCase{"IntensityDeformation", 10, up, 10}, StepCase{"IntensityDeformation", 1, down, 1},
                    StepCase{"Brightness", 250, up, 250}, StepCase{"Brightness", 240, up, 250}));

int16_t stepRepeatedly(int16_t v, StepDirection direction, int times)
{
    const SettingRange& quality = findNumericSetting("Quality")->range;
    for (int i = 0; i < times; ++i)
        v = stepSetting(v, quality, direction);
    return v;
}

// From 43, eleven steps up reach 98 and the other 19 change nothing; six steps down reach 13. From
// 40, 12 up and 6 down are exactly the steps needed for 100 and 10.
TEST(StepSetting, RepeatedStepsStayOnTheirGrid)
{
    // Off the grid the limits are never reached; from the default both are.
    EXPECT_EQ(stepRepeatedly(43, StepDirection::up, 30), 98);
    EXPECT_EQ(stepRepeatedly(43, StepDirection::down, 30), 13);
    EXPECT_EQ(stepRepeatedly(40, StepDirection::up, 12), 100);
    EXPECT_EQ(stepRepeatedly(40, StepDirection::down, 6), 10);
}

struct ModeCase {
    int16_t res;
    int16_t width, height, bits;
};

class DisplayModeFor : public testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeFor, LooksUpTheTable)
{
    const DisplayMode mode = displayModeFor(GetParam().res);
    EXPECT_EQ(mode.width, GetParam().width);
    EXPECT_EQ(mode.height, GetParam().height);
    EXPECT_EQ(mode.bitsPerPixel, GetParam().bits);
}

// An index outside 0 to 3 gives an all-zero mode. Res isn't clamped when loaded, so the lookup has
// to cope with any 16-bit number, negative ones included.
INSTANTIATE_TEST_SUITE_P(Res, DisplayModeFor,
                         testing::Values(ModeCase{0, 320, 240, 32}, ModeCase{1, 640, 480, 32}, ModeCase{2, 800, 600, 32},
                                         ModeCase{3, 640, 480, 16}, ModeCase{-1, 0, 0, 0}, ModeCase{4, 0, 0, 0},
                                         ModeCase{32767, 0, 0, 0}, ModeCase{-32768, 0, 0, 0}));

TEST(ResolutionTable, LabelsInComboOrder)
{
    // Res holds an index into this table, so reordering the rows would give values already stored
    // another mode.
    const char* labels[] = {"320x240x32", "640x480x32", "800x600x32", "640x480x16"};
    for (int i = 0; i < resolutionCount; ++i)
        EXPECT_STREQ(ResolutionTable[i].label, labels[i]);
}

struct ApplyCase {
    const char* name;
    int32_t n;
    int32_t stored;
};

class ApplySettingValue : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplySettingValue, LowSixteenBitsOrAFlag)
{
    Settings record;
    ASSERT_TRUE(applySettingValue(record, GetParam().name, GetParam().n));
    int32_t stored = 0;
    ASSERT_TRUE(settingValue(record, GetParam().name, stored));
    EXPECT_EQ(stored, GetParam().stored);
}

// Numbers keep their low 16 bits and aren't clamped at this point: 65539 gives 3 and 99999 gives
// -31073. A flag looks at all 32 bits, so 65536 turns onColor on although its low 16 bits are
// zero.
INSTANTIATE_TEST_SUITE_P(Cases, ApplySettingValue,
                         testing::Values(ApplyCase{"Zoom", 99999, -31073}, ApplyCase{"Res", 65536 + 3, 3},
                                         ApplyCase{"Quality", -1, -1}, ApplyCase{"on3D", 2, 1},
                                         ApplyCase{"onColor", -7, 1}, ApplyCase{"on3D", 0, 0},
                                         ApplyCase{"onColor", 65536, 1}));

// Names must match in full and in case: "zoom", an empty name and "Quality " with its trailing
// space are all unknown.
TEST(ApplySettingValue, UnknownNamesChangeNothing)
{
    Settings record;
    EXPECT_FALSE(applySettingValue(record, "zoom", 10));
    EXPECT_FALSE(applySettingValue(record, "", 10));
    int32_t n = 0;
    EXPECT_FALSE(settingValue(record, "Quality ", n));
    EXPECT_EQ(record.Zoom, 80);
}

} // namespace
