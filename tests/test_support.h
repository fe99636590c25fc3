// Helpers shared by the unit tests: the engine state a test holds, a private
// settings directory, and hashes of rendered figures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/figure.h"
#include "core/frame_image.h"
#include "core/plot.h"
#include "core/random_source.h"
#include "core/settings.h"

// What the engine's calls read and write, held by a test (a fixture derives
// from it): settings at their defaults, a random source, bounds zero and
// colour signs +1.
struct EngineState {
    Settings settings;
    RandomSource random;
    Bounds bounds;
    ColourSigns colourSigns;
};

// The calendar clock of the headless run contract, for animations a test
// drives itself: base + frames / framesPerSecond, where frames counts the
// frames presented so far.
struct FrameClock {
    uint32_t base = 1000000000u;
    uint32_t framesPerSecond = 60;
    uint64_t frames = 0;
};
SeedClock seedClockOf(FrameClock& clock, uint32_t offset = 0);

// A fresh process for the shared program: the loaded settings at their
// defaults and a new headless run as first built (clock 1000000000 at 60
// frames a second, no hooks), started (startHeadlessRun).
void startFreshProcess();

// Starts a headless run as the test has set it up, with the host process
// fresh for the headless host window, as start-up makes it.
void startHeadlessRun();

// Seeds the generator so that its next draw returns n (0 to 32767).
void seedForDraw(RandomSource& random, int32_t n);

// A temporary XDG_CONFIG_HOME for the settings store, removed afterwards.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    const std::string& root() const { return root_; }
    // The directory that stands for the settings key.
    std::string keyDirectory() const { return root_ + "/Software/Quillane"; }
    std::string valuePath(const std::string& name) const { return keyDirectory() + "/" + name; }
    // Makes the key directory and writes one value's bytes.
    void writeValue(const std::string& name, const std::string& bytes) const;
    void makeKeyDirectory() const;

private:
    std::string root_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// The whole content of a file; empty when it cannot be read.
std::string readFileBytes(const std::string& path);
// Writes bytes as the whole content of a file; false when it cannot.
bool writeFileBytes(const std::string& path, const std::string& bytes);
// The names in a directory, sorted, without . and ..
std::vector<std::string> directoryEntries(const std::string& path);
// Removes a directory tree.
void removeTree(const std::string& path);
// The names of a key directory that do not start with a dot: the values'.
std::vector<std::string> valueNames(const std::string& keyDirectory);
// The hidden entries of a key directory other than .current and the
// generation it names, and the entries of that generation other than the
// values' files: what a save left behind. Empty once a save has ended.
std::vector<std::string> storeLeftovers(const std::string& keyDirectory);
// Every entry below a key directory, one a line, with its kind, link
// target or bytes: the store as a text to compare before and after.
std::string storeListing(const std::string& keyDirectory);

// FNV-1a hash of the picture of one figure, drawn with settings and signs
// into a cleared width x height image of bitsPerPixel bits.
uint64_t renderedFigureHash(const Figure& figure, const Settings& settings, const ColourSigns& signs, int32_t width,
                            int32_t height, int32_t bitsPerPixel);

// A FrameImage whose pixels sit between two guard zones of a known pattern,
// to show that drawing never touches memory outside the picture.
struct GuardedImage {
    GuardedImage(int32_t width, int32_t height, int32_t bitsPerPixel);
    static constexpr size_t guardBytes = 4096;
    static constexpr unsigned char guardByte = 0xA5;
    std::vector<unsigned char> storage;
    FrameImage image;
    bool guardsIntact() const;
    // Indices of the pixels that are not zero.
    std::vector<int64_t> writtenPixels() const;
    uint32_t pixel(int64_t index) const;
};
