/*
 * Puts the shared settings, the headless run, the random generator and the environment into a
 * known state for a test, and turns results into values that compare easily: hashes, sorted names,
 * text and pixel indices. A fresh start resets the global settings and headlessRun before starting
 * the host process. On POSIX systems a scoped object points XDG_CONFIG_HOME at its own directory,
 * and the store's listings rest on directoryEntries for their order.
 */
#include "tests/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/host_window.h"
#include "app/settings_store.h"
#include "core/frame_image.h"
#include "platform/headless/headless.h"

namespace {
uint32_t frameClockSeconds(void* context)
{
    const auto& clock = *static_cast<const FrameClock*>(context);
    // Whole seconds only: 150 frames at 60 a second add 2. A rate of 0 counts as 1, which avoids a
    // division by zero.
    return static_cast<uint32_t>(clock.base + clock.frames / (clock.framesPerSecond ? clock.framesPerSecond : 1));
}
} // namespace

// The result points at clock, so clock must outlive it; frames counted later show in later
// readings.
SeedClock seedClockOf(FrameClock& clock, uint32_t offset) { return SeedClock{frameClockSeconds, &clock, offset}; }

void startFreshProcess()
{
    settings = Settings{};
    headlessRun = HeadlessRun{};
    startHeadlessRun();
}

void startHeadlessRun()
{
    resetHeadlessRun();
    startHostProcess(headlessHostWindow());
}

namespace {

// The inverse of the generator's multiplier modulo 2^32 (Newton's iteration).
constexpr uint32_t multiplierInverse()
{
    // An odd number is its own inverse modulo 8, so the start has 3 correct low bits. Each round
    // doubles them: 6, 12, 24, then 48, which covers all 32.
    uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    return inverse;
}
static_assert(214013u * multiplierInverse() == 1u);

} // namespace

void seedForDraw(RandomSource& random, int32_t n)
{
    // Undoes one generator step, state * 214013 + 2531011, so that the state after it holds n from
    // bit 16 up. For n = 1 that state is 65536. Unsigned wrap-around supplies the modulo 2^32.
    const uint32_t wanted = static_cast<uint32_t>(n) << 16;
    seed(random, (wanted - 2531011u) * multiplierInverse());
}

#ifndef _WIN32 // the file store's helpers: POSIX only
ScopedConfigHome::ScopedConfigHome()
{
    // mkdtemp writes the chosen name over the Xs, so this must be a writable array.
    char pattern[] = "/tmp/quillane-tests-XXXXXX";
    const char* made = mkdtemp(pattern);
    root_ = made ? made : "";
    // Copied before setenv, which may invalidate the pointer. The flag tells a variable that was
    // set but empty from one that was unset.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome()
{
    if (hadPrevious_)
        setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (!root_.empty())
        removeTree(root_);
}

void ScopedConfigHome::makeKeyDirectory() const
{
    // mkdir makes one level at a time, so the parent comes first. Results are ignored, so
    // directories that already exist do no harm.
    mkdir((root_ + "/Software").c_str(), 0700);
    mkdir(keyDirectory().c_str(), 0700);
}

void ScopedConfigHome::writeValue(const std::string& name, const std::string& bytes) const
{
    makeKeyDirectory();
    std::FILE* file = std::fopen(valuePath(name).c_str(), "wb");
    if (!file)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

bool writeFileBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so the file is closed even after a short write; it also flushes, so a
    // full disk may show only here.
    return std::fclose(file) == 0 && written;
}

std::string readFileBytes(const std::string& path)
{
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

std::vector<std::string> directoryEntries(const std::string& path)
{
    std::vector<std::string> names;
    // A directory that cannot be opened gives the same empty list as an empty one.
    if (DIR* directory = opendir(path.c_str())) {
        while (const dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(directory);
    }
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> valueNames(const std::string& keyDirectory)
{
    std::vector<std::string> names;
    for (const std::string& name : directoryEntries(keyDirectory))
        if (name[0] != '.')
            names.push_back(name);
    return names;
}

std::vector<std::string> storeLeftovers(const std::string& keyDirectory)
{
    char target[256];
    const ssize_t length = readlink((keyDirectory + "/.current").c_str(), target, sizeof target);
    // readlink adds no terminating zero, so length bounds the text. Without a readable link
    // current is empty, matches no entry, and every other hidden entry counts as left over.
    const std::string current = length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
    std::vector<std::string> leftovers;
    for (const std::string& name : directoryEntries(keyDirectory)) {
        if (name[0] != '.' || name == ".current")
            continue;
        if (name != current) {
            leftovers.push_back(name);
            continue;
        }
        // If .current names .a, a hidden .b is reported whole, while a file x in .a that
        // findSetting does not know appears as .a/x.
        for (const std::string& inside : directoryEntries(keyDirectory + "/" + name))
            if (!findSetting(inside.c_str()))
                leftovers.push_back(name + "/" + inside);
    }
    return leftovers;
}

std::string storeListing(const std::string& keyDirectory)
{
    std::string listing;
    for (const std::string& name : directoryEntries(keyDirectory)) {
        const std::string path = keyDirectory + "/" + name;
        struct stat status;
        // lstat describes a link itself, so a link to a directory is listed as a link and not
        // descended into.
        if (lstat(path.c_str(), &status) != 0)
            continue;
        char target[256];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (S_ISLNK(status.st_mode) && length >= 0)
            listing += name + " -> " + std::string(target, static_cast<size_t>(length)) + "\n";
        else if (S_ISDIR(status.st_mode))
            listing += name + "/ {\n" + storeListing(path) + "}\n";
        else
            listing += name + " = " + readFileBytes(path) + "\n";
    }
    return listing;
}

void removeTree(const std::string& path)
{
    // FTW_DEPTH visits contents before their directory, which can only be removed empty. FTW_PHYS
    // removes links without following them. A failed removal stops the walk.
    nftw(
        path.c_str(),
        [](const char* file, const struct stat*, int, FTW*) { return std::remove(file); },
        16, FTW_DEPTH | FTW_PHYS);
}

#endif

uint64_t renderedFigureHash(const Figure& figure, const Settings& settings, const ColourSigns& signs, int32_t width,
                            int32_t height, int32_t bitsPerPixel)
{
    FrameImage image = allocateFrameImage(width, height, bitsPerPixel);
    RandomSource random;
    Bounds bounds;
    // Measured first because plotting takes the bounds. The random source is new on each call, so
    // no earlier hash affects this one.
    measureBounds(figure, settings, random, bounds);
    plotFigure(figure, settings, bounds, signs, random, image);
    const uint64_t hash = fnv1a(image.pixels, frameImageBytes(image));
    freeFrameImage(image);
    return hash;
}

GuardedImage::GuardedImage(int32_t width, int32_t height, int32_t bitsPerPixel)
    : image{nullptr, width, height, bitsPerPixel, {}}
{
    const size_t bytes = frameImageBytes(image);
    // With 512 bytes of pixels, storage holds 8704 and the picture starts at 4096. image.pixels
    // points into storage, which must not be resized afterwards.
    storage.assign(bytes + 2 * guardBytes, guardByte);
    std::fill(storage.begin() + guardBytes, storage.begin() + guardBytes + bytes, 0);
    image.pixels = storage.data() + guardBytes;
}

bool GuardedImage::guardsIntact() const
{
    const size_t bytes = frameImageBytes(image);
    for (size_t i = 0; i < guardBytes; ++i)
        if (storage[i] != guardByte || storage[guardBytes + bytes + i] != guardByte)
            return false;
    return true;
}

// A pixel drawn with value 0 cannot be told from an untouched one and is not listed.
std::vector<int64_t> GuardedImage::writtenPixels() const
{
    std::vector<int64_t> written;
    const int64_t count = static_cast<int64_t>(frameImageBytes(image)) / bytesPerPixel(image.bitsPerPixel);
    for (int64_t i = 0; i < count; ++i)
        if (pixel(i) != 0)
            written.push_back(i);
    return written;
}

// The index counts pixels, not bytes, and is not range-checked; any depth other than 32 is read as
// 16 bits.
uint32_t GuardedImage::pixel(int64_t index) const
{
    if (image.bitsPerPixel == 32)
        return static_cast<const uint32_t*>(image.pixels)[index];
    return static_cast<const uint16_t*>(image.pixels)[index];
}
