// The key "Software\Quillane" of the current user for tests that use the
// real registry: whatever the key holds is put aside before each test and
// put back after it, so a test starts from a missing key.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

struct RegistryValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<unsigned char> data;
};

constexpr char settingsKeyPath[] = "Software\\Quillane";

// Every value of the settings key; empty when there is no key.
std::vector<RegistryValue> readSettingsKey(bool* keyExists = nullptr);
// Replaces the settings key by one that holds exactly values (no key when
// keyExists is false).
void writeSettingsKey(const std::vector<RegistryValue>& values, bool keyExists = true);
// Gives a key of the current user a DACL that lets everyone read it (and
// change its DACL) but neither set values nor make subkeys, for as long as
// it lives; then the key's own DACL comes back. Windows and Wine both check
// a key's DACL when it is opened.
class ReadOnlyKey {
public:
    explicit ReadOnlyKey(const wchar_t* path);
    ~ReadOnlyKey() { restore(); }
    ReadOnlyKey(const ReadOnlyKey&) = delete;
    ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;
    // Gives the key its own DACL back now.
    void restore();

private:
    void apply();

    std::wstring path;
    std::vector<unsigned char> saved; // the key's own security descriptor
    bool applied = false;
};

// A REG_SZ value whose data are the bytes of text (ASCII), with or without
// its NUL, as the "A" calls see it.
RegistryValue textValue(const char* name, const char* text, bool withNul = true);

struct StoredText {
    const char* name;
    const char* text;
};
// Expects the key to hold exactly these REG_SZ values, each text with its NUL.
void expectStoredTexts(const std::vector<StoredText>& expected);
// Expects the key to hold exactly the values it held when before was read.
void expectSettingsKeyUnchanged(const std::vector<RegistryValue>& before);

class SettingsKeyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::vector<RegistryValue> saved;
    bool savedKeyExists = false;
};
