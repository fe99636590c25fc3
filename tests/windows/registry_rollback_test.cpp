// A save whose n-th registry write fails, for every n: the registry store
// gives every value written before it its old type and data back, deletes
// the values that did not exist, and removes a key it made. The write is
// made to fail by this file's own registryWriteValue, which replaces the
// store's at link time.
#include "tests/windows/registry_fixture.h"

#include <map>

#include "app/settings_store.h"
#include "platform/windows/registry_write.h"

namespace {

int writesMade = 0;
int failingWrite = -1; // the write that fails (0 is the first), or none

// A value as the "W" functions see it: type and exact bytes.
struct WideValue {
    DWORD type;
    std::vector<BYTE> data;
    bool operator==(const WideValue&) const = default;
};

std::map<std::wstring, WideValue> wideValues(bool* keyExists = nullptr)
{
    std::map<std::wstring, WideValue> values;
    HKEY key = nullptr;
    const bool opened = RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Quillane", 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (keyExists)
        *keyExists = opened;
    for (DWORD index = 0; opened; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        WideValue value{REG_NONE, std::vector<BYTE>(4096)};
        DWORD size = static_cast<DWORD>(value.data.size());
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &value.type, value.data.data(), &size) != ERROR_SUCCESS)
            break;
        value.data.resize(size);
        values[std::wstring(name, nameLength)] = value;
    }
    if (opened)
        RegCloseKey(key);
    return values;
}

void setWide(HKEY key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}

class RegistryRollback : public SettingsKeyTest {
protected:
    void TearDown() override
    {
        failingWrite = -1;
        SettingsKeyTest::TearDown();
    }
    // A key with values of every kind the store may meet, and none for Res,
    // on3D and onColor.
    void fillKey()
    {
        writeSettingsKey({textValue("Zoom", "50"), textValue("Quality", "12345", false)});
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Quillane", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        const wchar_t cyrillic[] = L"Яркость";
        setWide(key, L"LifeTimeOneFig", REG_SZ, cyrillic, sizeof cyrillic);
        const DWORD number = 300;
        setWide(key, L"Brightness", REG_DWORD, &number, sizeof number);
        const unsigned char bytes[] = {1, 2, 3};
        setWide(key, L"IntensityDeformation", REG_BINARY, bytes, sizeof bytes);
        setWide(key, L"Other", REG_SZ, L"kept", 10);
        RegCloseKey(key);
    }
};

TEST_F(RegistryRollback, EachFailedWriteLeavesTheKeyAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(fillKey());
    const auto before = wideValues();
    ASSERT_EQ(before.size(), 6u);
    Settings record{100, 10, 800, 10, 10, 3, 0, 1};
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        failingWrite = n;
        writesMade = 0;
        StoreFailure failure;
        EXPECT_FALSE(saveSettings(record, failure));
        EXPECT_EQ(writesMade, n + 1) << "the save went on after the failed write";
        EXPECT_EQ(failure.kind, StoreFailureKind::noRoom);
        EXPECT_EQ(wideValues(), before);
    }
    failingWrite = -1;
    StoreFailure failure;
    EXPECT_TRUE(saveSettings(record, failure)) << failure.detail;
    expectStoredTexts({{"Zoom", "10"}, {"Quality", "100"}, {"LifeTimeOneFig", "800"}, {"Brightness", "10"},
                       {"IntensityDeformation", "10"}, {"Res", "3"}, {"on3D", "0"}, {"onColor", "1"}, {"Other", "kept"}});
}

TEST_F(RegistryRollback, AFailedSaveRemovesTheKeyItMade)
{
    for (int n : {0, 3, 7}) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        failingWrite = n;
        StoreFailure failure;
        EXPECT_FALSE(saveSettings(Settings{}, failure));
        bool exists = true;
        wideValues(&exists);
        EXPECT_FALSE(exists) << "the key the failed save made is still there";
    }
}

} // namespace

LONG registryWriteValue(HKEY key, const char* name, const unsigned char* data, DWORD size)
{
    if (writesMade++ == failingWrite)
        return ERROR_NO_SYSTEM_RESOURCES;
    return RegSetValueExA(key, name, 0, REG_SZ, data, size);
}
