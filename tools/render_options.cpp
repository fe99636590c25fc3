#include "tools/render_options.h"

#include <cstring>

namespace {

// A whole decimal number from 0 to limit, nothing else in the text.
bool parseCount(const char* text, uint64_t limit, uint64_t& value)
{
    if (*text == '\0')
        return false;
    uint64_t result = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        const auto digit = static_cast<uint64_t>(*p - '0');
        if (result > (limit - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

// A decimal text as a stored value is: optional sign, digits, nothing else.
bool parseStoredNumber(const char* text, int32_t& value)
{
    const char* digits = text + (*text == '-' || *text == '+');
    uint64_t magnitude;
    if (!parseCount(digits, 0xFFFFFFFFull, magnitude))
        return false;
    value = parseSettingText(text, static_cast<int>(std::strlen(text)));
    return true;
}

bool applySet(const char* assignment, Settings& record, std::string& error)
{
    const char* equals = std::strchr(assignment, '=');
    if (!equals) {
        error = std::string("--set needs NAME=VALUE, got '") + assignment + "'";
        return false;
    }
    const std::string name(assignment, equals);
    int32_t n;
    if (!parseStoredNumber(equals + 1, n)) {
        error = "--set " + name + ": '" + (equals + 1) + "' is not a decimal number";
        return false;
    }
    if (!applySettingValue(record, name.c_str(), n)) {
        error = "--set: unknown setting '" + name + "' (";
        for (const SettingInfo& setting : settingTable)
            error += std::string(&setting == settingTable ? "" : ", ") + setting.name;
        error += ")";
        return false;
    }
    return true;
}

} // namespace

bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool takesValue = option == "--set" || option == "--clock" || option == "--fps" ||
                                option == "--frames" || option == "--png" || option == "--y4m";
        if (option == "--hash") {
            options.hash = true;
            continue;
        }
        if (option == "--screen") {
            options.screen = true;
            continue;
        }
        if (!takesValue) {
            error = "unknown option '" + option + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        uint64_t number = 0;
        if (option == "--set") {
            if (!applySet(value, options.settings, error))
                return false;
        } else if (option == "--clock") {
            if (!parseCount(value, 0xFFFFFFFFull, number)) {
                error = std::string("--clock: '") + value + "' is not a number from 0 to 4294967295";
                return false;
            }
            options.clockBase = static_cast<uint32_t>(number);
        } else if (option == "--fps") {
            if (!parseCount(value, 1000000, number) || number == 0) {
                error = std::string("--fps: '") + value + "' is not a number from 1 to 1000000";
                return false;
            }
            options.framesPerSecond = static_cast<uint32_t>(number);
        } else if (option == "--frames") {
            if (!parseCount(value, 1000000000000ull, number)) {
                error = std::string("--frames: '") + value + "' is not a whole number of frames";
                return false;
            }
            options.frames = number;
            options.framesGiven = true;
        } else if (option == "--png") {
            options.pngDirectory = value;
        } else {
            options.y4mFile = value;
        }
    }
    if (!options.framesGiven) {
        error = "--frames N is required";
        return false;
    }
    if (options.screen && options.pngDirectory.empty() && options.y4mFile.empty()) {
        error = "--screen applies to --png or --y4m, and neither is given";
        return false;
    }
    return true;
}
