#include "app/hack_arguments.h"

#include <cstring>

namespace {

// The flags of the window that xscreensaver passes, besides the settings'.
constexpr const char* windowFlags[] = {"root", "window", "window-id", "fps"};

// The flag's word without its dash or two: "-zoom" and "--zoom" are both
// "zoom" (xscreensaver runs a programs: entry of one flag with two dashes,
// as its own hacks take them); empty, which names no flag, when the
// argument is not a flag.
const char* flagWord(const char* argument)
{
    if (argument[0] != '-')
        return "";
    return argument + (argument[1] == '-' ? 2 : 1);
}

bool isWindowFlag(const char* word)
{
    for (const char* flag : windowFlags)
        if (std::strcmp(word, flag) == 0)
            return true;
    return false;
}

// The row whose flag the word is: "zoom", "lighting" or "no-lighting".
const SettingInfo* settingFlag(const char* word, bool& negated)
{
    negated = std::strncmp(word, "no-", 3) == 0;
    if (negated)
        word += 3;
    for (const SettingInfo& setting : settingTable)
        if (std::strcmp(setting.option, word) == 0)
            return negated && setting.kind != SettingKind::flag ? nullptr : &setting;
    return nullptr;
}

// "--" and a letter: a long flag, which no Windows-style argument is
// (--help and --version, alone, are the program's own).
bool isLongFlag(const char* argument)
{
    const char c = argument[0] == '-' && argument[1] == '-' ? argument[2] : '\0';
    return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && std::strcmp(argument, "--help") != 0 &&
           std::strcmp(argument, "--version") != 0;
}

// A whole decimal number with an optional sign that fits 32 bits.
bool parseWhole(const char* text, int32_t& value)
{
    const bool negative = *text == '-';
    const char* p = text + (*text == '-' || *text == '+');
    if (*p == '\0')
        return false;
    // The limit is tested after each digit, so the 64-bit value cannot overflow however long the
    // text is. It admits 2147483648 because "-2147483648" is valid; the same digits without a
    // minus are refused after the loop.
    int64_t magnitude = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > 2147483648LL)
            return false;
    }
    if (!negative && magnitude > 2147483647LL)
        return false;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// A mode by its index in ResolutionTable or by its label.
bool parseMode(const char* text, int32_t& value)
{
    for (int i = 0; i < resolutionCount; ++i)
        if (std::strcmp(text, ResolutionTable[i].label) == 0) {
            value = i;
            return true;
        }
    // Labels are tried first, then the index. A number outside the table is left in value on
    // failure, so the caller must not use it.
    return parseWhole(text, value) && value >= 0 && value < resolutionCount;
}

std::string modeNames()
{
    std::string names;
    for (int i = 0; i < resolutionCount; ++i)
        names += std::string(i ? ", " : "") + ResolutionTable[i].label;
    return names;
}

} // namespace

bool isHackCommandLine(int argc, const char* const* argv)
{
    if (argc < 2)
        return false;
    const char* word = flagWord(argv[1]);
    bool negated = false;
    return isLongFlag(argv[1]) || isWindowFlag(word) || settingFlag(word, negated) != nullptr;
}

bool parseHackArguments(int argc, const char* const* argv, HackArguments& arguments, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* word = flagWord(argument);
        if (std::strcmp(word, "fps") == 0) {
            arguments.framesPerSecond = true;
            continue;
        }
        if (std::strcmp(word, "window-id") == 0) {
            ++i; // the id is the given window's (a malformed one is reported there)
            continue;
        }
        if (isWindowFlag(word) || std::strncmp(argument, "--window-id=", 12) == 0)
            continue;
        bool negated = false;
        const SettingInfo* setting = settingFlag(word, negated);
        if (!setting) {
            error = std::string("unknown option '") + argument + "'";
            return false;
        }
        const auto row = static_cast<size_t>(setting - settingTable);
        int32_t value = negated ? 0 : 1;
        if (setting->kind != SettingKind::flag) {
            if (i + 1 >= argc) {
                error = std::string(argument) + " needs a value";
                return false;
            }
            const char* text = argv[++i];
            if (setting->kind == SettingKind::mode && !parseMode(text, value)) {
                error = std::string(argument) + ": '" + text + "' is not a display mode (0-" +
                        std::to_string(resolutionCount - 1) + ", " + modeNames() + ")";
                return false;
            }
            if (setting->kind == SettingKind::number && !parseWhole(text, value)) {
                error = std::string(argument) + ": '" + text + "' is not a whole number";
                return false;
            }
        }
        arguments.overrides.given[row] = true;
        arguments.overrides.values[row] = value;
    }
    return true;
}

void applySettingOverrides(const SettingOverrides& overrides, Settings& record)
{
    for (int i = 0; i < settingCount; ++i) {
        if (!overrides.given[i])
            continue;
        const SettingInfo& setting = settingTable[i];
        // With a maximum of 100, 70000 becomes 100; narrowed first, it would turn into 4464. Modes
        // need no clamp, since parseMode has already checked them against the table.
        int32_t value = overrides.values[i];
        if (setting.kind == SettingKind::number) // into the range before it is narrowed to 16 bits
            value = value < setting.range.minimum ? setting.range.minimum
                                                  : value > setting.range.maximum ? setting.range.maximum : value;
        setSettingValue(record, setting, value);
    }
}
