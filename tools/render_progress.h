// The progress of a long render, shown on standard error when that is a
// terminal and nothing otherwise: one line, rewritten in place at most four
// times a second once the work has taken a second, saying what is being
// done, how much of it is done, an estimate of the time left and what
// comes after it; cleared when the work ends.
#pragma once
#include <chrono>
#include <cstdint>

struct RenderProgress {
    using Clock = std::chrono::steady_clock;
    bool onTerminal = false;
    bool shown = false; // a line is on the terminal
    Clock::time_point started;
    Clock::time_point lastShown;
    // The phase being timed, and where it stood when it began.
    const char* phase = nullptr;
    Clock::time_point phaseStarted;
    uint64_t phaseStartDone = 0;
};

void startProgress(RenderProgress& progress, bool onTerminal);
// done of total in the phase ("frames skipped", say); then, when not null,
// says what follows the phase ("1 frame to draw").
void showProgress(RenderProgress& progress, const char* phase, uint64_t done, uint64_t total, const char* then);
// Takes the line away.
void endProgress(RenderProgress& progress);
