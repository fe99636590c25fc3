// The settings store over its real per-user directory, in a private
// XDG_CONFIG_HOME.
#include <gtest/gtest.h>
#include "tests/expect_settings.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/settings_store.h"
#include "platform/store.h"
#include "tests/test_support.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// The explicit length keeps NULs inside the data and the closing one: bytes("50", 3) is '5', '0'
// and NUL. The size must not exceed the literal with its own terminator.
std::string bytes(const char* data, size_t size) { return std::string(data, size); }

class SettingsStore : public testing::Test {
protected:
    void SetUp() override
    {
        // The settings record is a global that outlives a test, and the cases below expect it to
        // hold the defaults before their first load.
        startFreshProcess();
        // A known mask makes the permission test independent of the caller's shell. With 022 a
        // file created as 0666 would end up 0644, so finding 0600 shows that the store restricts
        // the mode itself.
        previousMask = umask(022);
    }
    // The mask belongs to the whole process, so it has to be put back for the tests that follow.
    void TearDown() override { umask(previousMask); }

    ScopedConfigHome home;
    mode_t previousMask = 0;
};

TEST_F(SettingsStore, NoKeyKeepsTheDefaults)
{
    loadSettings();
    expectSettings(settings, Settings{});
    // The second load finds the directory but no value in it, a different path from the missing
    // directory of the first load.
    home.makeKeyDirectory();
    loadSettings();
    expectSettings(settings, Settings{});
}

struct LoadCase {
    const char* name;
    Values stored;
    // The whole record after the load: a setting the case does not store, or whose value is
    // skipped, must still hold its default.
    Settings expected;
};

// Starts from the defaults, so a case names only the fields that the load changes. The parameter
// is a plain function pointer, which means that only lambdas without captures can be passed.
Settings with(void (*change)(Settings&))
{
    Settings s;
    change(s);
    return s;
}

class LoadedValues : public SettingsStore, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadedValues, AsTheStoreHoldsThem)
{
    // The values go in exactly as given, with no terminator added, so a case decides for itself
    // whether its text ends in a NUL.
    for (const auto& [name, data] : GetParam().stored)
        home.writeValue(name, data);
    loadSettings();
    expectSettings(settings, GetParam().expected);
}

// The limit is five bytes per value, NUL included: "12345" with its NUL is six, so Quality keeps
// 40. Cutting to 16 bits comes before clamping: 99999 is 0x1869F, its low half 0x869F is 34463,
// and as a signed number that is -31073; Res keeps it, while Zoom is raised to 10. An empty value
// differs from a missing one: on3D stored with no bytes becomes 0, although its default is 1. In
// the same case LifeTimeOneFig is far too long and keeps 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadedValues,
    testing::Values(
        LoadCase{"OnlySomeValues",
                 {{"Zoom", bytes("50", 3)}, {"onColor", bytes("1", 2)}},
                 with([](Settings& s) { s.Zoom = 50; s.onColor = 1; })},
        LoadCase{"AllEightInsideTheirRanges",
                 {{"Quality", bytes("43", 3)}, {"Zoom", bytes("10", 3)}, {"LifeTimeOneFig", bytes("301", 4)},
                  {"Brightness", bytes("10", 3)}, {"IntensityDeformation", bytes("10", 3)}, {"Res", bytes("3", 2)},
                  {"on3D", bytes("0", 2)}, {"onColor", bytes("1", 2)}},
                 with([](Settings& s) {
                     // The order of the fields is Quality, Zoom, LifeTimeOneFig, Brightness,
                     // IntensityDeformation, Res, on3D, onColor. The other full records in these
                     // tests rely on it too.
                     s = Settings{43, 10, 301, 10, 10, 3, 0, 1};
                 })},
        LoadCase{"SixBytesAreSkippedAndTheNextValueIsRead",
                 {{"Quality", bytes("12345", 6)}, {"Brightness", bytes("70", 3)}},
                 with([](Settings& s) { s.Brightness = 70; })},
        LoadCase{"EachValueGetsTheFullLimit",
                 {{"IntensityDeformation", bytes("7", 2)}, {"Res", bytes("-1", 3)}},
                 with([](Settings& s) { s.IntensityDeformation = 7; s.Res = -1; })},
        // Five digits without a NUL are read; Res is never clamped.
        LoadCase{"FiveDigitsWithoutNul", {{"Res", bytes("12345", 5)}}, with([](Settings& s) { s.Res = 12345; })},
        LoadCase{"LowSixteenBits", {{"Res", bytes("99999", 5)}}, with([](Settings& s) { s.Res = -31073; })},
        // Numeric settings are read, cut to 16 bits, then clamped.
        LoadCase{"NumericFiveDigitsAreClamped",
                 {{"LifeTimeOneFig", bytes("12345", 5)}, {"Zoom", bytes("99999", 5)}},
                 with([](Settings& s) { s.LifeTimeOneFig = 800; s.Zoom = 10; })},
        LoadCase{"LeadingSpacesPlusSignTrailingText",
                 {{"Zoom", bytes("  60", 5)}, {"Quality", bytes("+55", 4)}, {"Brightness", bytes("70x", 4)}},
                 with([](Settings& s) { s.Zoom = 60; s.Quality = 55; s.Brightness = 70; })},
        LoadCase{"LettersGiveZero",
                 {{"Res", bytes("ab", 3)}, {"on3D", bytes("xyz", 4)}, {"onColor", bytes("no", 3)},
                  {"IntensityDeformation", bytes("abc", 4)}},
                 with([](Settings& s) { s.Res = 0; s.on3D = 0; s.onColor = 0; s.IntensityDeformation = 1; })},
        LoadCase{"AnyNonZeroFlagIsOn", {{"on3D", bytes("2", 2)}, {"onColor", bytes("-5", 3)}},
                 with([](Settings& s) { s.on3D = 1; s.onColor = 1; })},
        // The 32-bit number 300 stored as binary is text without digits: 0,
        // which is then clamped to the minimum.
        LoadCase{"BinaryNumberReadAsText", {{"Zoom", bytes("\x2C\x01\x00\x00", 4)}},
                 with([](Settings& s) { s.Zoom = 10; })},
        LoadCase{"TextEndsAtTheFirstNul", {{"Quality", bytes("4\0" "99", 4)}, {"Res", bytes("2\0\xff\xfe", 4)}},
                 with([](Settings& s) { s.Quality = 10; s.Res = 2; })},
        LoadCase{"BinaryGarbage",
                 {{"Quality", bytes("\xff\xfe\xfd\xfc\xfb", 5)}, {"Zoom", bytes("\x01\x02\x03", 3)},
                  {"LifeTimeOneFig", std::string(100000, '\x80')}, {"Res", bytes("\x00", 1)},
                  {"on3D", bytes("", 0)}, {"onColor", bytes("\n\n\n\n\n", 5)}},
                 with([](Settings& s) { s.Quality = 10; s.Zoom = 10; s.Res = 0; s.on3D = 0; s.onColor = 0; })}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

struct ClampCase {
    const char* name;
    const char* stored;
    int16_t loaded;
};

class ClampAtLoad : public SettingsStore, public testing::WithParamInterface<ClampCase> {};

TEST_P(ClampAtLoad, NumericValuesAreMovedIntoTheirRange)
{
    const std::string text = GetParam().stored;
    // Adds the terminator that a saved value has. The longest texts here, such as "9999", then
    // take five bytes and just fit the load's limit.
    home.writeValue(GetParam().name, text + '\0');
    loadSettings();
    int32_t n = 0;
    // The lookup goes by name and must succeed before n means anything; otherwise the comparison
    // would be made with the initial 0.
    ASSERT_TRUE(settingValue(settings, GetParam().name, n));
    EXPECT_EQ(n, GetParam().loaded) << GetParam().name << " stored as " << text;
}

// Together the cases fix the limits: Zoom and Quality 10 to 100, IntensityDeformation 1 to 10,
// LifeTimeOneFig 100 to 800 and Brightness at most 250. Values already inside, such as 33 or 301,
// pass unchanged, and Res takes 4 and -1 as they are.
INSTANTIATE_TEST_SUITE_P(
    Values, ClampAtLoad,
    testing::Values(ClampCase{"Zoom", "150", 100}, ClampCase{"Zoom", "0", 10}, ClampCase{"Zoom", "-5", 10},
                    ClampCase{"Zoom", "33", 33}, ClampCase{"Quality", "5", 10}, ClampCase{"Quality", "9999", 100},
                    ClampCase{"Quality", "43", 43}, ClampCase{"IntensityDeformation", "14", 10},
                    ClampCase{"IntensityDeformation", "0", 1}, ClampCase{"Brightness", "255", 250},
                    ClampCase{"LifeTimeOneFig", "9999", 800}, ClampCase{"LifeTimeOneFig", "66", 100},
                    ClampCase{"LifeTimeOneFig", "301", 301}, ClampCase{"Res", "4", 4}, ClampCase{"Res", "-1", -1}));

TEST_F(SettingsStore, SpecialFilesWhereValuesShouldBeAreSkipped)
{
    home.makeKeyDirectory();
    // A directory can be opened for reading, but reading from it fails, so the load has to cope
    // with an error after a successful open.
    ASSERT_EQ(mkdir(home.valuePath("LifeTimeOneFig").c_str(), 0700), 0);
    ASSERT_EQ(symlink("/nonexistent/quillane", home.valuePath("Zoom").c_str()), 0);
    // Opening a FIFO for reading normally waits until a writer appears, and none ever does here.
    ASSERT_EQ(mkfifo(home.valuePath("Quality").c_str(), 0600), 0); // must not block the load
    // Taking just the first few bytes would give an empty text, hence 0, in place of the default 1
    // that is expected below.
    ASSERT_EQ(symlink("/dev/zero", home.valuePath("Res").c_str()), 0); // endless NULs
    // One ordinary value among the bad ones shows that the load carries on after skipping an
    // entry.
    home.writeValue("Brightness", bytes("90", 3));
    loadSettings();
    expectSettings(settings, with([](Settings& s) { s.Brightness = 90; }));
}

TEST_F(SettingsStore, ASymlinkToAReadableValueIsFollowedOnLoad)
{
    home.makeKeyDirectory();
    const std::string elsewhere = home.root() + "/zoom-value";
    {
        std::FILE* file = std::fopen(elsewhere.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Three bytes of the literal are written, so the NUL after "70" is included.
        std::fwrite("70", 1, 3, file);
        std::fclose(file);
    }
    ASSERT_EQ(symlink(elsewhere.c_str(), home.valuePath("Zoom").c_str()), 0);
    loadSettings();
    EXPECT_EQ(settings.Zoom, 70);
}

TEST_F(SettingsStore, KeyThatIsAFileKeepsDefaultsAndRefusesTheSave)
{
    ASSERT_EQ(mkdir((home.root() + "/Software").c_str(), 0700), 0);
    // An empty regular file takes the place of the key directory, so no path below it can be
    // opened or created.
    std::FILE* file = std::fopen(home.keyDirectory().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    loadSettings();
    expectSettings(settings, Settings{});
    Settings changed;
    changed.Zoom = 20;
    StoreFailure failure;
    EXPECT_FALSE(saveSettings(changed, failure));
    EXPECT_EQ(failure.kind, StoreFailureKind::other);
    // The detail is the path that failed followed by the system's text for ENOTDIR.
    EXPECT_EQ(failure.detail, home.keyDirectory() + ": Not a directory");
    EXPECT_EQ(readFileBytes(home.keyDirectory()), "");
}

// What a save of Settings{} must write; a changed default has to be changed here as well. The
// entries stand in byte order, capitals before small letters, because expectStoredExactly compares
// their names in sequence with the directory's listing.
const Values defaultTexts = {{"Brightness", bytes("250", 4)},     {"IntensityDeformation", bytes("5", 2)},
                             {"LifeTimeOneFig", bytes("300", 4)}, {"Quality", bytes("40", 3)},
                             {"Res", bytes("1", 2)},              {"Zoom", bytes("80", 3)},
                             {"on3D", bytes("1", 2)},             {"onColor", bytes("0", 2)}};

// Each value reads as the file of its name, a link into the generation
// .current names; nothing else is left.
void expectStoredExactly(const ScopedConfigHome& home, const Values& expected)
{
    std::vector<std::string> names;
    for (const auto& [name, data] : expected) {
        names.push_back(name);
        EXPECT_EQ(readFileBytes(home.valuePath(name)), data) << name;
        // The longest target, ".current/IntensityDeformation", has 29 characters, so 64 bytes hold
        // any of them uncut.
        char target[64];
        const ssize_t length = readlink(home.valuePath(name).c_str(), target, sizeof target);
        // readlink writes no NUL, so the string is built from the returned length. For a file that
        // is not a link it returns -1; that becomes an empty string and a plain mismatch instead
        // of a huge size.
        EXPECT_EQ(std::string(target, length > 0 ? static_cast<size_t>(length) : 0), ".current/" + name);
    }
    EXPECT_EQ(valueNames(home.keyDirectory()), names) << "exactly the eight values";
    EXPECT_EQ(storeLeftovers(home.keyDirectory()), std::vector<std::string>{}) << "no temporary files";
}

TEST_F(SettingsStore, SavingTheDefaultsWritesTextAndNul)
{
    expectSaved(Settings{});
    expectStoredExactly(home, defaultTexts);
    // Data lengths of Zoom, Quality, LifeTimeOneFig, Brightness, IntensityDeformation.
    const char* firstFive[] = {"Zoom", "Quality", "LifeTimeOneFig", "Brightness", "IntensityDeformation"};
    // Each length counts the digits and the NUL: "80" takes 3 bytes, "300" takes 4 and "5" takes
    // 2.
    const size_t lengths[] = {3, 3, 4, 4, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readFileBytes(home.valuePath(firstFive[i])).size(), lengths[i]) << firstFive[i];
}

TEST_F(SettingsStore, SavedFilesAndDirectoriesAreTheUsersOnly)
{
    expectSaved(Settings{});
    struct stat status;
    for (const std::string& directory :
         {home.root() + "/Software", home.keyDirectory(), home.keyDirectory() + "/.current"}) {
        // stat follows links, so for .current this checks the generation directory itself and not
        // the link's own mode.
        ASSERT_EQ(stat(directory.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << directory;
        // The mask 07777 takes in the set-user-ID, set-group-ID and sticky bits, so a stray one of
        // those fails the test too.
        EXPECT_EQ(status.st_mode & 07777, 0700u) << directory;
    }
    for (const auto& [name, data] : defaultTexts) {
        ASSERT_EQ(stat(home.valuePath(name).c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode)) << name;
        EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
    }
}

TEST_F(SettingsStore, SavingReplacesOldValuesWithoutWritingThroughLinks)
{
    // Plain files stand where a save puts links, so the save has to replace them and not just
    // write into them.
    home.writeValue("Zoom", "123456789"); // too long to load
    home.writeValue("Quality", bytes("7", 2));
    const std::string outside = home.root() + "/outside";
    {
        std::FILE* file = std::fopen(outside.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite("keep", 1, 4, file);
        std::fclose(file);
    }
    // Opening this name for writing would follow the link and overwrite the file outside the key
    // directory.
    ASSERT_EQ(symlink(outside.c_str(), home.valuePath("Brightness").c_str()), 0);

    expectSaved(Settings{});
    expectStoredExactly(home, defaultTexts);
    EXPECT_EQ(readFileBytes(outside), "keep");
}

TEST_F(SettingsStore, SaveThenLoadRoundTrips)
{
    // Each field lies inside its range and differs from its default, so neither clamping nor a
    // skipped value could go unnoticed after the load.
    const Settings record{95, 30, 780, 20, 2, -1, 0, 1};
    expectSaved(record);
    EXPECT_EQ(readFileBytes(home.valuePath("Res")), bytes("-1", 3));
    // With the defaults back in the record, the values compared below can come only from the
    // store.
    settings = Settings{};
    loadSettings();
    expectSettings(settings, record);
}

TEST_F(SettingsStore, SavingOffRangeValuesKeepsTheirText)
{
    // A record the dialog may hold after an off-grid value was stepped.
    Settings record;
    record.Zoom = 150;
    record.LifeTimeOneFig = -32768;
    expectSaved(record);
    // Saving does not clamp; the load does. The stored 150 therefore comes back as 100 at the end
    // of this test.
    EXPECT_EQ(readFileBytes(home.valuePath("Zoom")), bytes("150", 4));
    EXPECT_EQ(readFileBytes(home.valuePath("LifeTimeOneFig")), bytes("-32768", 7));
    // Six characters and the NUL are too long to read back: the default stays.
    loadSettings();
    EXPECT_EQ(settings.LifeTimeOneFig, 300);
    EXPECT_EQ(settings.Zoom, 100);
}

// The store's own contract, below the settings: a value is returned whole
// when it fits the caller's buffer and refused when it is longer, whatever
// the buffer's capacity.
struct QueryCase {
    const char* name;
    uint32_t stored;   // bytes in the value's file
    uint32_t capacity; // the caller's buffer
};

class StoreQuery : public SettingsStore, public testing::WithParamInterface<QueryCase> {};

TEST_P(StoreQuery, ReturnsTheWholeValueOrRefusesOneLongerThanTheBuffer)
{
    const QueryCase& c = GetParam();
    std::string stored(c.stored, '\0');
    // The letters repeat every 26 bytes and neighbours differ, so data that is cut, shifted or
    // left unfilled does not match.
    for (uint32_t i = 0; i < c.stored; ++i)
        stored[i] = static_cast<char>('a' + i % 26);
    home.writeValue("Value", stored);
    constexpr uint32_t guard = 16;
    // The bytes behind the capacity are filled with 0xEE, which is no letter of the pattern. They
    // also give a capacity of 0 a real address to pass.
    std::vector<unsigned char> buffer(c.capacity + guard, 0xEE);
    StoreReader reader = nullptr;
    ASSERT_TRUE(storeOpenForReading(reader));
    // The size goes in as the capacity and comes back as the length of the value.
    uint32_t size = c.capacity;
    const bool read = storeQueryValue(reader, "Value", buffer.data(), size);
    // Closed before the checks, because a failing ASSERT leaves the test at once and would leave
    // the reader open.
    storeClose(reader);
    if (c.stored > c.capacity) {
        EXPECT_FALSE(read) << c.stored << " bytes returned from a buffer of " << c.capacity << " as " << size;
    } else {
        ASSERT_TRUE(read);
        EXPECT_EQ(size, c.stored);
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size), stored);
    }
    // Checked for refused values as well: a refusal must not spill past the capacity either.
    for (uint32_t i = c.capacity; i < c.capacity + guard; ++i)
        EXPECT_EQ(buffer[i], 0xEE) << "written past the buffer at " << i;
}

// The border is tested from both sides: 5 bytes fit a buffer of 5 and 6 are refused, likewise 64
// and 65 for a buffer of 64. An empty value is a successful read of size 0, while one byte against
// a capacity of 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreQuery,
    testing::Values(QueryCase{"Empty", 0, 5}, QueryCase{"Fits", 3, 5}, QueryCase{"FillsTheBuffer", 5, 5},
                    QueryCase{"OneByteLonger", 6, 5}, QueryCase{"FillsALargeBuffer", 64, 64},
                    QueryCase{"OneByteLongerThanALargeBuffer", 65, 64},
                    QueryCase{"MuchLongerThanALargeBuffer", 1000, 100}, QueryCase{"FitsALargeBuffer", 100, 200},
                    QueryCase{"FillsABufferOfAPage", 4096, 4096}, QueryCase{"NoBuffer", 1, 0}),
    [](const testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsStore, LoadingTwiceTakesTheStoreAgain)
{
    home.writeValue("Zoom", bytes("40", 3));
    loadSettings();
    EXPECT_EQ(settings.Zoom, 40);
    // Differs from both the stored 40 and the default 80, so the last check can tell a kept value
    // from a reloaded or reset one.
    settings.Zoom = 90;
    removeTree(home.valuePath("Zoom"));
    loadSettings();
    EXPECT_EQ(settings.Zoom, 90) << "a missing value leaves what the record holds";
}

} // namespace
