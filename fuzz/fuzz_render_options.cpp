// Fuzz target: quillane-render's command line, every option included.
//
// Input: the arguments, separated by NUL bytes (at most 64 of them). A
// parse either fails with one line, or gives options that hold together:
// exactly one of --frames, --frame, --preset and --contact-sheet, sizes and
// numbers in their ranges, no two outputs on standard output, no stream
// without frames, a poster only as a still in a PNG and --points only for
// it; and the arguments a PNG of them would carry (the contact
// sheet's naming its file) parse back into the same run. --help and
// --version, where they are options, are the one answer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/figure.h"
#include "tools/render_options.h"

namespace {

// Aborts instead of returning, because libFuzzer reports an input as failing only when the process
// crashes; unlike assert, it also works in builds with NDEBUG.
void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_render_options: %s\n", what);
        std::abort();
    }
}

// Puts a program name in front, as main would receive it. The argv pointers borrow from words,
// which must stay unchanged during the call.
bool parse(const std::vector<std::string>& words, RenderOptions& options, std::string& error)
{
    std::vector<const char*> argv = {"quillane-render"};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    return parseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

void checkReproduced(const RenderOptions& options)
{
    const int32_t width = options.screenWidth > 0 ? options.screenWidth : 640;
    const int32_t height = options.screenHeight > 0 ? options.screenHeight : 480;
    const uint64_t frame = options.frame != 0 ? options.frame : 1;
    const std::string text = reproducingArguments(options, width, height, frame);
    std::vector<std::string> words;
    for (size_t start = 0, end; start <= text.size(); start = end + 1) {
        end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        words.push_back(text.substr(start, end - start));
    }
    if (options.contactSheet.empty())
        words.insert(words.end(), {"--png", "d"});
    RenderOptions again;
    std::string error;
    check(parse(words, again, error), "the reproducing arguments do not parse");
    check(std::memcmp(&again.settings, &options.settings, sizeof options.settings) == 0, "other settings");
    check(again.clockBase == options.clockBase && again.framesPerSecond == options.framesPerSecond, "another clock");
    check(again.screenWidth == width && again.screenHeight == height, "another screen");
    check(again.preset == options.preset, "another preset");
    check(options.preset >= 0 || !options.contactSheet.empty() || again.frame == frame, "another frame");
    check(again.screen == options.screen, "another --screen");
    check(again.contactSheet.empty() == options.contactSheet.empty(), "a contact sheet lost or gained");
    check(again.poster == options.poster && again.points == options.points, "another poster");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            words.back().push_back(static_cast<char>(data[i]));
        } else if (words.size() < 64) {
            words.emplace_back();
        }
    }
    RenderOptions options;
    std::string error;
    if (!parse(words, options, error)) {
        check(!error.empty(), "a refusal without a message");
        check(error.find('\n') == std::string::npos, "a message of more than one line");
        return 0;
    }
    check(error.empty(), "a message beside a parse that succeeded");
    if (options.help || options.version) {
        check(options.help != options.version, "both --help and --version answered");
        return 0;
    }
    const int picks = options.framesGiven + (options.frame != 0) + (options.preset >= 0) + !options.contactSheet.empty();
    check(picks == 1, "not exactly one of --frames, --frame, --preset, --contact-sheet");
    check((options.screenWidth == 0) == (options.screenHeight == 0), "half a size");
    check(options.screenWidth >= 0 && options.screenWidth <= renderSideLimit, "width beyond the limit");
    check(options.screenHeight >= 0 && options.screenHeight <= renderSideLimit, "height beyond the limit");
    check(options.preset >= -1 && options.preset < presetCount, "no such preset");
    check(options.framesPerSecond >= 1, "no frame rate");
    check(!options.screen || !options.pngDirectory.empty() || !options.y4mFile.empty(), "--screen without an output");
    check(!options.hash || options.y4mFile != "-", "hashes inside the stream on standard output");
    check(options.y4mFile.empty() || !options.framesGiven || options.frames > 0, "a stream of no frames");
    check(!options.poster || ((options.frame != 0 || options.preset >= 0) && !options.pngDirectory.empty() &&
                              !options.hash && options.y4mFile.empty()),
          "a poster that is no still in a PNG");
    check(options.points == 0 || options.poster, "points without a poster");
    check(options.points <= posterPointLimit, "points beyond the limit");
    checkReproduced(options);
    return 0;
}
