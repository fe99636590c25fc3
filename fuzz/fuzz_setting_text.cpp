// Fuzz target: the decimal text of a setting and the loading of one stored
// value from arbitrary bytes.
//
// Input: byte 0 picks the value name (the eight names, then one that is not
// a setting); the rest is the value's data, of any length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/settings.h"
#include "app/settings_store.h"

namespace {

constexpr const char* unknownName = "Unknown";

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_setting_text: %s\n", what);
        std::abort();
    }
}

bool sameRecord(const Settings& a, const Settings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The text the loader takes: up to the first NUL, at most five bytes.
int loadedLength(const unsigned char* data, size_t size)
{
    int length = 0;
    while (static_cast<size_t>(length) < size && length < static_cast<int>(storedValueLimit) && data[length] != 0)
        ++length;
    return length;
}

void checkParse(const unsigned char* data, size_t size)
{
    // The whole input as text, in a buffer of exactly its size, so that
    // reading one byte too far is caught.
    std::vector<char> text(data, data + size);
    const int length = static_cast<int>(size > 1u << 20 ? 1u << 20 : size);
    const int32_t n = parseSettingText(text.data(), length);
    // The text form of the result reads back as the result.
    char form[settingTextSize];
    const int formLength = settingText(n, form);
    check(formLength > 0 && formLength < settingTextSize && form[formLength] == '\0', "settingText length");
    check(parseSettingText(form, formLength) == n, "settingText does not read back");
    // Nothing past the given length is read: a shorter length is a prefix.
    if (length > 0)
        (void)parseSettingText(text.data(), length - 1);
}

void checkLoad(const char* name, const unsigned char* data, size_t size)
{
    const Settings before{};
    Settings record{};
    std::vector<unsigned char> stored(data, data + size);
    loadSettingValue(record, name, stored.data(), static_cast<uint32_t>(size));

    Settings expected{};
    const int length = loadedLength(data, size);
    const int32_t n = parseSettingText(reinterpret_cast<const char*>(data), length);
    if (std::strcmp(name, unknownName) == 0) {
        check(sameRecord(record, before), "an unknown name changed the record");
        return;
    }
    check(applySettingValue(expected, name, n), "a setting name is unknown");
    if (const SettingInfo* setting = findNumericSetting(name)) {
        int16_t& field = expected.*(setting->field);
        field = clampIntoRange(field, setting->range);
        check(record.*(setting->field) >= setting->range.minimum && record.*(setting->field) <= setting->range.maximum,
              "a loaded value lies outside its range");
    }
    check(record.on3D <= 1 && record.onColor <= 1, "a flag is neither 0 nor 1");
    check(sameRecord(record, expected), "the loaded record is not the one the text gives");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkParse(data, size);
    if (size == 0)
        return 0;
    const unsigned choice = data[0] % (settingCount + 1u);
    const char* name = choice < settingCount ? settingsLoadOrder[choice] : unknownName;
    checkLoad(name, data + 1, size - 1);
    return 0;
}
