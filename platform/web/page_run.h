// Platform: web (the page quillane.html); plain C++, no browser calls, so
// that it runs in the unit tests too.
//
// Provides: the page's run: one animation on the display mode's screen,
// drawn at the browser's animation frames at 60 a second whatever the
// display's own rate, and ended by the page's input, told in the
// program's words (a key pressed, the pointer moved, the page hidden, the
// focus lost). Each picture is kept as the canvas takes it (RGBA bytes, the
// picture's size), with only the pixels the painter lists as changed
// turned over again. With a frame log, the hash of every picture presented
// is kept for the page's test hook.
//
// Limits: one run at a time (the page has one screen). Everything the run
// needs is allocated when it starts; a frame allocates nothing.
//
// Libraries: the C++ standard library only.
#pragma once
#include <cstdint>

#include "app/animation.h"
#include "app/frame_pacer.h"
#include "app/pointer_travel.h"
#include "core/settings.h"

// What the page tells the run.
enum class PageInput {
    keyPressed,   // any key
    pointerMoved, // the pointer at (x, y), in the screen's device pixels
    pageHidden,   // the page is no longer shown (another tab, minimised)
    focusLost,    // another window took the keyboard focus
};
struct PageEvent {
    PageInput input = PageInput::keyPressed;
    int32_t x = 0;
    int32_t y = 0;
};

// The clock the run's seeds come from: the calendar clock, or (for checks
// against the reference frames) the clock of the headless run contract,
// base + frames presented / framesPerSecond.
struct PageClock {
    bool simulated = false;
    uint32_t base = 1000000000u;
    uint32_t framesPerSecond = 60;
};

struct PageRun {
    bool running = false;
    Animation animation;
    FramePacer pacer;
    PointerTravel pointer;
    PageClock clock;
    uint64_t framesPresented = 0;
    // The picture as the canvas takes it: R, G, B, 255 per pixel.
    uint8_t* rgba = nullptr;
    uint32_t shownSerial = 0; // the picture rgba holds; 0 for none
    bool pictureToShow = false; // rgba changed since the page last took it
    // The frame log: the hash of each picture presented, up to its capacity.
    uint64_t* hashes = nullptr;
    uint64_t hashCapacity = 0;
};

// Starts a run with the settings at steady time now (nanoseconds): the
// picture placed on the mode's screen and the first figure chosen. False,
// with nothing taken, when Res is not one of the four modes or the memory
// cannot be had. logCapacity frames are hashed into the frame log.
bool startPageRun(PageRun& run, const Settings& settings, const PageClock& clock, uint64_t logCapacity, int64_t now);
// One animation frame of the browser at steady time now: true when it was
// the next frame's slot and the frame was drawn. Nothing when the run has
// ended.
bool pageAnimationFrame(PageRun& run, int64_t now);
// The page's input; a key, a pointer move of more than two pixels, the
// page hidden or the focus lost ends the run.
void takePageEvent(PageRun& run, const PageEvent& event);
// Releases what the run took; harmless when nothing is held.
void endPageRun(PageRun& run);

// The slot rule of animation frames: true when a frame may be drawn at
// now, booking the slot after it. A frame is due at the first animation
// frame within a quarter period of its slot, so that a 60 Hz display draws
// at each of its frames despite their jitter, while a faster one skips
// those that come early; a frame late by more than a period starts a new
// schedule instead of hurrying the ones after it.
bool takeFrameSlot(FramePacer& pacer, int64_t now);
