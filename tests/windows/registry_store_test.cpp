// loadSettings and saveSettings against the real registry of the current user.
#include "tests/windows/registry_fixture.h"

#include <cstring>

#include "core/settings.h"
#include "app/save_failure_message.h"
#include "app/settings_store.h"
#include "tests/expect_settings.h"

namespace {

// One row of the load test: the values put in the key, and the whole record that loading must
// give.
struct LoadCase {
    const char* what;
    std::vector<RegistryValue> stored;
    Settings expected;
};

// gtest calls this to name a failing case; it would otherwise print the struct's bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.what; }

// Starts from the defaults, so a case names just the fields it expects to differ. A lambda passes
// as the plain function pointer only while it captures nothing.
Settings with(void (*change)(Settings&))
{
    Settings record;
    change(record);
    return record;
}

// The data are the number's bytes as in memory, low byte first: 300 gives 2C 01 00 00, and 2C is a
// comma, so a reader of text finds no digit.
RegistryValue dwordValue(const char* name, DWORD number)
{
    RegistryValue value{name, REG_DWORD, {}};
    const auto* bytes = reinterpret_cast<const unsigned char*>(&number);
    value.data.assign(bytes, bytes + sizeof number);
    return value;
}

class RegistryLoad : public SettingsKeyTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(RegistryLoad, TakesWhatTheKeyHolds)
{
    // The key is made even for an empty list, which is what the first case needs.
    writeSettingsKey(GetParam().stored);
    // settings is shared by the tests; without the reset a field the key lacks could show an
    // earlier test's number.
    settings = Settings{};
    loadSettings();
    expectSettings(settings, GetParam().expected);
}

// "12345" is six bytes with its NUL and is skipped, while five digits without one are read. 99999
// does not fit 16 bits: less 131072 it is -31073, which is expected for Res.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryLoad,
    ::testing::Values(
        LoadCase{"empty key keeps the defaults", {}, Settings{}},
        LoadCase{"some values replace exactly those",
                 {textValue("Zoom", "50"), textValue("Res", "3"), textValue("onColor", "1")},
                 with([](Settings& s) { s.Zoom = 50, s.Res = 3, s.onColor = 1; })},
        LoadCase{"six bytes are skipped and the next value is still read",
                 {textValue("Quality", "12345"), textValue("Brightness", "100")},
                 with([](Settings& s) { s.Brightness = 100; })},
        LoadCase{"five digits without a NUL are read",
                 {textValue("LifeTimeOneFig", "00500", false), textValue("Res", "99999", false)},
                 with([](Settings& s) { s.LifeTimeOneFig = 500, s.Res = -31073; })},
        LoadCase{"a number stored as REG_DWORD reads as text: 0, then clamped",
                 {dwordValue("Zoom", 300)},
                 with([](Settings& s) { s.Zoom = 10; })},
        LoadCase{"a short value does not shorten the next read",
                 {textValue("IntensityDeformation", "7"), textValue("Res", "-1")},
                 with([](Settings& s) { s.IntensityDeformation = 7, s.Res = -1; })},
        LoadCase{"numeric values outside their ranges are clamped, Res is not",
                 {textValue("Quality", "5"), textValue("Zoom", "150"), textValue("Res", "4"),
                  textValue("on3D", "0"), textValue("onColor", "2")},
                 with([](Settings& s) { s.Quality = 10, s.Zoom = 100, s.Res = 4, s.on3D = 0, s.onColor = 1; })}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return "case" + std::to_string(info.index); });

using RegistryStore = SettingsKeyTest;

TEST_F(RegistryStore, MissingKeyKeepsTheDefaultsAndIsNotCreated)
{
    settings = Settings{};
    loadSettings();
    expectSettings(settings, Settings{});
    // Starts as true, so the check holds only if readSettingsKey found no key.
    bool exists = true;
    readSettingsKey(&exists);
    EXPECT_FALSE(exists);
}

TEST_F(RegistryStore, SavingTheDefaultsWritesEightTextsWithTheirNul)
{
    expectSaved(Settings{});
    // The NUL is part of each value's data: 3, 3, 4, 4, 2, 2, 2 and 2 bytes.
    expectStoredTexts({{"Zoom", "80"}, {"Quality", "40"}, {"LifeTimeOneFig", "300"}, {"Brightness", "250"},
                       {"IntensityDeformation", "5"}, {"Res", "1"}, {"on3D", "1"}, {"onColor", "0"}});
}

TEST_F(RegistryStore, SavingOverAnExistingKeyReplacesTheValuesAndLoadsBack)
{
    writeSettingsKey({textValue("Zoom", "10"), textValue("Quality", "12345")});
    Settings record;
    record.Quality = 95;
    record.Zoom = 30;
    record.LifeTimeOneFig = 780;
    record.Brightness = 10;
    record.IntensityDeformation = 10;
    record.Res = -1;
    record.on3D = 0;
    record.onColor = 1;
    expectSaved(record);
    // Back to the defaults, so that the comparison shows what came from the key; each field saved
    // above differs from its default.
    settings = Settings{};
    loadSettings();
    expectSettings(settings, record);
}

// A key the user may read but not change loads like any other: loading asks
// for the right to query values only.
TEST_F(RegistryStore, AKeyThatCanBeReadButNotChangedLoads)
{
    writeSettingsKey({textValue("Zoom", "50"), textValue("Res", "3"), textValue("on3D", "0")});
    // Made after the values are written, since it refuses new ones, and destroyed at the end of
    // the body, before TearDown has to delete the key.
    ReadOnlyKey readOnly(L"Software\\Quillane");
    settings = Settings{};
    loadSettings();
    expectSettings(settings, with([](Settings& s) { s.Zoom = 50, s.Res = 3, s.on3D = 0; }));
}

// A save the registry refuses says so, with the system's words, and changes
// nothing. (A "Software" key that refuses new subkeys would be the other
// case, but Wine makes the subkey all the same.)
TEST_F(RegistryStore, ASaveTheRegistryRefusesSaysWhyAndChangesNothing)
{
    writeSettingsKey({textValue("Zoom", "50"), textValue("Quality", "12345")});
    const std::vector<RegistryValue> before = readSettingsKey();
    {
        // The block ends the key's read-only state before the comparison and before TearDown.
        ReadOnlyKey readOnly(L"Software\\Quillane");
        StoreFailure failure;
        EXPECT_FALSE(saveSettings(Settings{}, failure));
        EXPECT_EQ(failure.kind, StoreFailureKind::accessDenied);
        // rfind from position 0 can match only at the start, so this tests the prefix and leaves
        // the words after it open.
        EXPECT_EQ(failure.detail.rfind("HKEY_CURRENT_USER\\Software\\Quillane: ", 0), 0u) << failure.detail;
        // 5 is ERROR_ACCESS_DENIED.
        EXPECT_NE(failure.detail.find("(error 5)"), std::string::npos) << failure.detail;
        const std::string message = saveFailureMessage(failure);
        EXPECT_EQ(message.rfind("Не удалось сохранить настройки.\nНет прав на изменение настроек.\n", 0), 0u) << message;
    }
    expectSettingsKeyUnchanged(before);
}

} // namespace
