// Platform: headless (any system: the renderer, the tests, the benchmarks
// and the fuzz targets).
//
// Provides: the headless run's record and hooks, for the platform's files
// and its users: a display that presents into memory (a hook sees every
// picture), an event source that delivers no input and ends the run after
// a set number of frames, the simulated calendar clock of the run contract
// (it follows the frames presented) and a simulated steady clock whose
// sleeps take no time.
//
// Limits: no window, no input, no real time; nothing reaches a screen. One
// headless run at a time (its record is process-wide).
//
// Libraries: the C++ standard library only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/frame_hash.h"
#include "core/frame_image.h"
#include "platform/handles.h"
#include "platform/host_events.h"
#include "platform/picture_window.h"

// A window of the headless windowing system: the preview or a cover window,
// with the last picture shown in it.
struct HeadlessPictureWindow {
    bool made = false;
    bool live = false; // made and not yet destroyed
    bool preview = false;
    ScreenRect area;   // a cover's monitor; a preview's client area at (0, 0)
    uint64_t pictures = 0;
    int32_t lastX = 0, lastY = 0, lastWidth = 0, lastHeight = 0, lastBitsPerPixel = 0;
};

// An event of a headless run's script, in cover (null: the host window).
// Over a cover window only keys and pointer moves count, with positions in
// the cover's own pixels, as a cover window reports them.
struct HeadlessEvent {
    PictureWindow cover = nullptr;
    HostEvent event;
};

struct HeadlessRun {
    // The clock reads clockBase + framesPresented / framesPerSecond.
    uint32_t clockBase = 1000000000u;
    uint32_t framesPerSecond = 60;
    // The run ends after this frame; 0 ends it before the first (the host
    // window is destroyed as the display opens).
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
    // When set, nextEvent supplies each frame's event (false: none this
    // frame) instead of the built-in sequence (nothing, and the host window
    // gone with the last frame).
    bool (*nextEvent)(HeadlessEvent& event, void* context) = nullptr;
    // When set, called at the start of every pump with the number of frames
    // presented: it may report events itself, as a platform reports what it
    // learns while it takes a message (focus changes).
    void (*duringPump)(uint64_t framesPresented, void* context) = nullptr;
    // When set, called by a wait for the host's events until deadline:
    // the steady time at which the window system has something for the
    // pump, when that is before the deadline (the wait wakes then), else
    // the deadline or later (it sleeps to the deadline).
    int64_t (*eventArrives)(int64_t deadline, void* context) = nullptr;
    // When set, called as the display opens (the mode switch): it may
    // report events itself, as a platform reports the focus changes that an
    // exclusive mode switch can bring.
    void (*duringOpenDisplay)(void* context) = nullptr;
    // The host window the display was opened for: the events of the
    // built-in sequence are its, and the cover windows' input goes to it.
    HostWindow hostWindow = nullptr;
    // Display resources held at the moment: the open display and live bitmaps.
    int32_t displaysOpen = 0;
    int32_t displayOpenings = 0; // calls of openDisplay in this run
    int32_t bitmapsLive = 0;

    // The ordinary windowing system. The monitors listMonitors reports, once
    // the display is open (before it, none: the layout may change with the
    // mode).
    MonitorInfo monitors[coverWindowCapacity + 1]; // the primary and one for each cover
    int32_t monitorCount = 0;
    int32_t monitorListings = 0;
    // Bit n set: the n-th cover window asked for cannot be made.
    uint32_t coverFailures = 0;
    int32_t coverRequests = 0;
    // The one window that exists besides the program's own, the preview's
    // parent, with its client size; it goes away after previewFrames
    // pictures shown in the preview.
    GivenWindow parentWindow = nullptr;
    int32_t parentWidth = 0;
    int32_t parentHeight = 0;
    uint64_t previewFrames = 0;
    // Windows made so far, in the order made; handles are their addresses.
    HeadlessPictureWindow windows[coverWindowCapacity]; // the preview, or a run's covers
    int32_t windowsMade = 0;
    // Called with every picture shown in one of them (its index), with context.
    void (*pictureShown)(int32_t window, const FrameImage& image, int32_t x, int32_t y, void* context) = nullptr;
    // The simulated steady clock: it moves only when a sleep moves it.
    int64_t steadyNanoseconds = 0;
    uint64_t sleeps = 0;
};

extern HeadlessRun headlessRun;

// Starts a new run: nothing presented, no picture windows made.
void resetHeadlessRun();

// The window that stands for the host window in a headless run: the
// caller, as start-up would, gives it to the run.
HostWindow headlessHostWindow();

// The number of picture windows made and not yet destroyed.
int32_t headlessWindowsLive();
// The index of a headless picture window, or -1 for any other handle.
int32_t headlessWindowIndex(PictureWindow window);
