/*
 * Reads the render tool's command line into RenderOptions, refuses what cannot be run, and writes
 * options back as the arguments that give the same picture. The parse runs in three stages: a
 * search for a help or version request, which wins over everything else, then the arguments from
 * left to right, then a test of the finished combination. Some values mean "not given" throughout:
 * 0 for frame and points, a negative preset, an empty file or directory name. The checks and texts
 * lean on these marks, so the parse refuses them as input where a user could type them.
 */
#include "tools/render_options.h"

#include <cstdio>
#include <cstring>

#include "core/figure.h"

namespace {

// The names --set takes.
std::string settingNameList()
{
    std::string list;
    // The first entry is known by its address in the table, so the comma goes in front of every
    // later name and none is left over at either end.
    for (const SettingInfo& setting : settingTable)
        list += std::string(&setting == settingTable ? "" : ", ") + setting.name;
    return list;
}

// A whole decimal number from 0 to limit, nothing else in the text.
bool parseCount(const char* text, uint64_t limit, uint64_t& value)
{
    // The loop below would let an empty text through as 0.
    if (*text == '\0')
        return false;
    uint64_t result = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        const auto digit = static_cast<uint64_t>(*p - '0');
        // Tests before multiplying, so result never passes limit or wraps. With limit 4294967295
        // and 429496729 read so far, a 5 passes, as (limit - 5) / 10 is 429496729, and a 6 is
        // refused, as (limit - 6) / 10 is 429496728. The subtraction is unsigned and needs a limit
        // of at least 9.
        if (result > (limit - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    // Reached only when the whole text has passed, so a refused text leaves the caller's value
    // untouched.
    value = result;
    return true;
}

// A decimal text as a stored value is: optional sign, digits, nothing else.
bool parseStoredNumber(const char* text, int32_t& value)
{
    // Steps over one sign at most: "-" leaves an empty text and "+-5" a second sign, and
    // parseCount refuses both. The magnitude serves only as a check; parseSettingText reads the
    // text again with its sign.
    const char* digits = text + (*text == '-' || *text == '+');
    uint64_t magnitude;
    if (!parseCount(digits, 0xFFFFFFFFull, magnitude))
        return false;
    value = parseSettingText(text, static_cast<int>(std::strlen(text)));
    return true;
}

// Splits at the first '=', so any later one belongs to the value and fails as a number. The number
// is checked before the name, and a bad number with an unknown name is reported as a bad number.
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
        error = "--set: unknown setting '" + name + "' (" + settingNameList() + ")";
        return false;
    }
    return true;
}

// WxH, each side a whole number from 1 to the limit.
bool parseSize(const char* text, int32_t& width, int32_t& height)
{
    const char* cross = std::strchr(text, 'x');
    if (!cross)
        return false;
    const std::string first(text, cross);
    uint64_t w, h;
    // The text after the first 'x' must be digits alone, so "640x480x2" fails at its second 'x'.
    // parseCount accepts 0, hence the separate tests. Width and height are set together or not at
    // all, which lets other code test the width alone.
    if (!parseCount(first.c_str(), renderSideLimit, w) || !parseCount(cross + 1, renderSideLimit, h) || w == 0 ||
        h == 0)
        return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

// The combinations that make no sense, as a message; empty when none.
std::string conflict(const RenderOptions& o)
{
    // Counts how many of the four ways to choose frames were used. --frames has a flag of its own
    // because --frames 0 is a valid request. Past the next two tests exactly one is in use, and
    // the later tests build on that.
    const int picks = o.framesGiven + (o.frame != 0) + (o.preset >= 0) + !o.contactSheet.empty();
    if (picks == 0)
        return "--frames N is required (or --frame N, --preset K, --contact-sheet FILE.png)";
    if (picks > 1)
        return "--frames, --frame, --preset and --contact-sheet exclude each other";
    if (!o.contactSheet.empty() && (o.hash || !o.pngDirectory.empty() || !o.y4mFile.empty() || o.screen))
        return "--contact-sheet is a picture of its own: no --hash, --png, --y4m or --screen beside it";
    if (o.screen && o.pngDirectory.empty() && o.y4mFile.empty())
        return "--screen applies to --png or --y4m, and neither is given";
    if (o.hash && o.y4mFile == "-")
        return "--hash and --y4m - would both write to standard output";
    if (o.framesGiven && o.frames == 0 && !o.y4mFile.empty())
        return "--y4m needs at least one frame: a stream of none is no video (--frames 0)";
    if (o.points != 0 && !o.poster)
        return "--points applies to --poster";
    // As only one pick is left by now, this also refuses --poster beside --frames or
    // --contact-sheet.
    if (o.poster && o.frame == 0 && o.preset < 0)
        return "--poster is a still: --frame N or --preset K";
    if (o.poster && (o.pngDirectory.empty() || o.hash || !o.y4mFile.empty()))
        return "--poster is a picture of its own: --png DIR, and no --hash or --y4m";
    return "";
}

// The sheet's name as its PNG's arguments give it: the file's own name in
// the directory the arguments are run in, or a plain name where that would
// not survive being split at spaces.
std::string sheetNameForArguments(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const char c : name)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return "contact-sheet.png";
    return name.empty() ? "contact-sheet.png" : name;
}

// Both passes over the arguments use this list to step over values, so they agree on what is an
// option. A new option with a value needs an entry here and a branch in parseArguments; without
// the branch its value would end up as the --y4m file.
bool takesValue(const std::string& option)
{
    return option == "--set" || option == "--clock" || option == "--fps" || option == "--frames" ||
           option == "--png" || option == "--y4m" || option == "--size" || option == "--frame" ||
           option == "--preset" || option == "--contact-sheet" || option == "--points";
}

// A --help or --version given as an option of its own, not as a value.
bool askedForAnswer(int argc, const char* const* argv, RenderOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h" || option == "--version") {
            options.help = option != "--version";
            options.version = !options.help;
            return true;
        }
        // Steps over the value, so in "--png --help" the second word is a directory name and no
        // request for help.
        if (takesValue(option))
            ++i;
    }
    return false;
}

// Stops at the first fault, with the options read before it already stored. Where an option that
// holds one value is repeated, the last one counts.
bool parseArguments(int argc, const char* const* argv, RenderOptions& options, std::string& error)
{
    if (askedForAnswer(argc, argv, options))
        return true;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--hash") {
            options.hash = true;
            continue;
        }
        if (option == "--screen") {
            options.screen = true;
            continue;
        }
        if (option == "--poster") {
            options.poster = true;
            continue;
        }
        if (!takesValue(option)) {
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
        } else if (option == "--frame") {
            // A frame of 0 would read as no --frame at all, so it is refused here; --points does
            // the same.
            if (!parseCount(value, 1000000000000ull, number) || number == 0) {
                error = std::string("--frame: '") + value + "' is not a frame number from 1 to 1000000000000";
                return false;
            }
            options.frame = number;
        } else if (option == "--preset") {
            if (!parseCount(value, presetCount - 1, number)) {
                error = std::string("--preset: '") + value + "' is not a preset number from 0 to " +
                        std::to_string(presetCount - 1);
                return false;
            }
            options.preset = static_cast<int32_t>(number);
        } else if (option == "--size") {
            if (!parseSize(value, options.screenWidth, options.screenHeight)) {
                error = std::string("--size: '") + value + "' is not WxH with sides from 1 to " +
                        std::to_string(renderSideLimit);
                return false;
            }
        } else if (option == "--points") {
            if (!parseCount(value, posterPointLimit, number) || number == 0) {
                error = std::string("--points: '") + value + "' is not a number of points from 1 to " +
                        std::to_string(posterPointLimit);
                return false;
            }
            options.points = number;
        } else if (option == "--png") {
            options.pngDirectory = value;
        } else if (option == "--contact-sheet") {
            options.contactSheet = value;
        } else {
            options.y4mFile = value;
        }
        // An empty name would look like an option that was never given, and the output would be
        // dropped without a word.
        if (value[0] == '\0' && (option == "--png" || option == "--y4m" || option == "--contact-sheet")) {
            error = option + " needs a file or directory name";
            return false;
        }
    }
    error = conflict(options);
    return error.empty();
}

} // namespace

bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error)
{
    if (parseArguments(argc, argv, options, error))
        return true;
    // Messages quote arguments as typed, which may hold line breaks or other control bytes.
    error = oneLine(error);
    return false;
}

PictureShape renderPictureShape(const RenderOptions& options)
{
    // Without --size the screen is the mode's own, and the default shape is passed on. With it,
    // the screen may have other proportions, and the picture keeps those of the mode.
    if (options.screenWidth <= 0)
        return PictureShape{};
    const DisplayMode mode = displayModeFor(options.settings.Res);
    return PictureShape{mode.width, mode.height};
}

std::string pictureFault(const RenderOptions& options, int32_t screenWidth, int32_t screenHeight)
{
    // The text is put together before the tests because both refusals begin with it. The mode's
    // shape is mentioned only where it leaves part of the screen unused.
    const ScreenArea area = shapedArea(screenWidth, screenHeight, renderPictureShape(options));
    const int32_t width = zoomedSide(options.settings.Zoom, area.width);
    const int32_t height = zoomedSide(options.settings.Zoom, area.height);
    std::string picture = "the picture would be " + std::to_string(width) + "x" + std::to_string(height) +
                          " pixels (Zoom " + std::to_string(options.settings.Zoom) + " % of " +
                          std::to_string(area.width) + "x" + std::to_string(area.height);
    if (area.width != screenWidth || area.height != screenHeight)
        picture += ", the mode's shape in " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
    picture += ")";
    if (width <= 0 || height <= 0)
        return picture + ": a side of 0 or less";
    if (width > renderSideLimit || height > renderSideLimit)
        return picture + ": more than " + std::to_string(renderSideLimit) + " a side";
    return "";
}

std::string oneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole. A line feed becomes the
        // four characters \x0A. The backslash itself is not escaped, so a second pass over the
        // result changes nothing.
        if (byte >= 0x20 && byte != 0x7F) {
            line += c;
            continue;
        }
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        line += escape;
    }
    return line;
}

std::string reproducingArguments(const RenderOptions& options, int32_t screenWidth, int32_t screenHeight,
                                 uint64_t frame)
{
    std::string text;
    // Every setting is written out, so the text does not depend on the defaults in force when it
    // is read back.
    for (const SettingInfo& setting : settingTable)
        text += std::string("--set ") + setting.name + "=" + std::to_string(settingValueOf(options.settings, setting)) + " ";
    text += "--clock " + std::to_string(options.clockBase) + " --fps " + std::to_string(options.framesPerSecond);
    text += " --size " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
    // Follows the single pick that conflict allows. A frame out of a --frames run is named by its
    // own number with --frame. Output options are left out, so to run the text with --poster one
    // must add --png.
    if (!options.contactSheet.empty())
        text += " --contact-sheet " + sheetNameForArguments(options.contactSheet);
    else if (options.preset >= 0)
        text += " --preset " + std::to_string(options.preset);
    else
        text += " --frame " + std::to_string(frame);
    // A count of 0 is left out, as the parser would refuse --points 0.
    if (options.poster)
        text += " --poster" + (options.points != 0 ? " --points " + std::to_string(options.points) : std::string());
    if (options.screen)
        text += " --screen";
    return text;
}
