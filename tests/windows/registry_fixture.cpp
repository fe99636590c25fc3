/*
 * Reads, replaces and compares the values of one registry key of the current user. Reading gives
 * the raw bytes that the "A" calls return; writing deletes the whole key and builds it again, so
 * no old value is left among the new; both comparisons read the key afresh. The fixture keeps what
 * it read before a test, with whether the key existed, and hands both to the writer afterwards. A
 * separate class swaps a key's DACL and holds the old descriptor until it is restored.
 */
#include "tests/windows/registry_fixture.h"

#include <sddl.h>

#include <cstring>

std::vector<RegistryValue> readSettingsKey(bool* keyExists)
{
    std::vector<RegistryValue> values;
    HKEY key = nullptr;
    const bool opened = RegOpenKeyExA(HKEY_CURRENT_USER, settingsKeyPath, 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (keyExists)
        *keyExists = opened;
    if (!opened)
        return values;
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Both lengths go in as room and come back as the length found, so they are set anew each
        // turn; the name's comes back without its NUL.
        DWORD nameLength = sizeof name;
        RegistryValue value;
        value.data.resize(4096);
        DWORD dataLength = static_cast<DWORD>(value.data.size());
        if (RegEnumValueA(key, index, name, &nameLength, nullptr, &value.type, value.data.data(), &dataLength) !=
            ERROR_SUCCESS)
            break;
        value.name.assign(name, nameLength);
        value.data.resize(dataLength);
        values.push_back(value);
    }
    RegCloseKey(key);
    return values;
}

void writeSettingsKey(const std::vector<RegistryValue>& values, bool keyExists)
{
    // RegDeleteKeyA refuses a key with subkeys; the assertion then ends this function before
    // anything is written. A key that is already missing is no error.
    const LONG deleted = RegDeleteKeyA(HKEY_CURRENT_USER, settingsKeyPath);
    ASSERT_TRUE(deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND) << "cannot remove the settings key";
    if (!keyExists)
        return;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, settingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    for (const RegistryValue& value : values) {
        // Texts go in as UTF-16 through the "W" call. Like Windows, it counts
        // a NUL that the caller left out when one follows the data in
        // memory; a guard character after the data keeps a value without
        // its NUL exactly as given.
        std::vector<unsigned char> data = value.data;
        DWORD size = static_cast<DWORD>(data.size());
        // "50" with its NUL, 35 30 00, becomes 35 00 30 00 00 00 and size 6; without it, size 4.
        // This widening is right for ASCII only.
        if (value.type == REG_SZ) {
            data.clear();
            for (unsigned char byte : value.data) {
                data.push_back(byte);
                data.push_back(0);
            }
            size = static_cast<DWORD>(data.size());
            data.push_back('#');
            data.push_back(0);
        }
        const std::wstring name(value.name.begin(), value.name.end());
        EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, value.type, data.data(), size), ERROR_SUCCESS) << value.name;
    }
    RegCloseKey(key);
}

RegistryValue textValue(const char* name, const char* text, bool withNul)
{
    RegistryValue value{name, REG_SZ, {}};
    value.data.assign(text, text + std::strlen(text) + (withNul ? 1 : 0));
    return value;
}

void expectStoredTexts(const std::vector<StoredText>& expected)
{
    const std::vector<RegistryValue> values = readSettingsKey();
    // With equal counts and every expected name found below, no further value can be in the key,
    // as long as the expected names differ.
    EXPECT_EQ(values.size(), expected.size());
    for (const StoredText& want : expected) {
        SCOPED_TRACE(want.name);
        const RegistryValue* found = nullptr;
        for (const RegistryValue& value : values)
            if (value.name == want.name)
                found = &value;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(found->data, textValue(want.name, want.text).data);
    }
}

void expectSettingsKeyUnchanged(const std::vector<RegistryValue>& before)
{
    const std::vector<RegistryValue> after = readSettingsKey();
    // Fatal, because the loop indexes after by before's count. Values are paired by their place in
    // the enumeration, not by name.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].type, before[i].type) << before[i].name;
        EXPECT_EQ(after[i].data, before[i].data) << before[i].name;
    }
}

void SettingsKeyTest::SetUp()
{
    saved = readSettingsKey(&savedKeyExists);
    writeSettingsKey({}, false);
}

void SettingsKeyTest::TearDown() { writeSettingsKey(saved, savedKeyExists); }

// gtest's ASSERT macros cannot be used in a constructor, so the work sits in apply().
ReadOnlyKey::ReadOnlyKey(const wchar_t* keyPath) : path(keyPath) { apply(); }

void ReadOnlyKey::apply()
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, READ_CONTROL | WRITE_DAC, &key), ERROR_SUCCESS);
    DWORD size = 0;
    // Without a buffer the call only reports the size needed.
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    saved.resize(size);
    EXPECT_EQ(RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, saved.data(), &size), ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR readOnly = nullptr;
    // KR: KEY_READ; WD: WRITE_DAC, so that the DACL can be given back; for
    // everyone (the last WD).
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KRWD;;;WD)", SDDL_REVISION_1,
                                                                     &readOnly, nullptr));
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly), ERROR_SUCCESS);
    LocalFree(readOnly);
    RegCloseKey(key);
    // Set last: when an assertion above has returned early, restore() has nothing to give back.
    applied = true;
}

void ReadOnlyKey::restore()
{
    if (!applied)
        return;
    // Cleared first, so an explicit restore() is not repeated by the destructor.
    applied = false;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, saved.data()), ERROR_SUCCESS);
    RegCloseKey(key);
}
