// Platform: headless (any system: the renderer, the tests, the benchmarks
// and the fuzz targets).
//
// Provides: the headless run's record and hooks, for the platform's files
// and its users: a display that presents into memory (a hook sees every
// picture), a message source that delivers no input and ends the run after
// a set number of frames, the simulated calendar clock of the run contract
// (it follows the frames presented) and a simulated steady clock whose
// sleeps take no time.
//
// Limits: no window, no input, no real time; nothing reaches a screen. One
// headless run at a time (its record is process-wide, like the host's).
//
// Libraries: the C++ standard library only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/frame_image.h"
#include "platform/messages.h"

struct HeadlessRun {
    // The clock reads clockBase + framesPresented / framesPerSecond.
    uint32_t clockBase = 1000000000u;
    uint32_t framesPerSecond = 60;
    // The run ends after this frame; 0 ends it before the first.
    uint64_t frameLimit = 1;
    uint64_t framesPresented = 0;
    // Called with every presented picture and its place on the screen.
    void (*present)(const FrameImage& image, int32_t x, int32_t y, void* context) = nullptr;
    void* context = nullptr;
    // When set, every present fails as a display whose surface is missing
    // fails: the hook is not called, though the frame counts as presented.
    bool presentsFail = false;
    // The display failure text, when the display could not be opened.
    char failure[64] = "";
    // When set, retrieve supplies each frame's message (and its result, false
    // for the quit message) instead of the built-in paint-then-destroy
    // sequence, and defaultProc answers the messages the host window
    // procedure leaves to the platform.
    bool (*retrieve)(HostMessage& message, void* context) = nullptr;
    intptr_t (*defaultProc)(const HostMessage& message, void* context) = nullptr;
    // When set, called at the start of every retrieval with the number of
    // frames presented: it may call the host window procedure itself, as a
    // platform delivers sent messages (activation changes) while its
    // retrieval waits.
    void (*sendDuringRetrieval)(uint64_t framesPresented, void* context) = nullptr;
    // The message wakeFrameLoop posted: the next retrieval returns it first.
    HostMessage posted{};
    bool messagePosted = false;
    // Display resources held at the moment: the open display and live bitmaps.
    int32_t displaysOpen = 0;
    int32_t bitmapsLive = 0;
    // The simulated steady clock: it moves only when a sleep moves it.
    int64_t steadyNanoseconds = 0;
    uint64_t sleeps = 0;
};

extern HeadlessRun headlessRun;

// Starts a new run: nothing presented, no message retrieved, and the host
// process fresh, with a window of its own and running set unless the frame
// limit is 0.
void resetHeadlessRun();

// 64-bit FNV-1a over bytes, continuing from hash.
constexpr uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
uint64_t fnv1a(const void* bytes, size_t count, uint64_t hash = fnvOffsetBasis);
