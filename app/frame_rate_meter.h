// The numbers behind -fps: frames shown in the last whole second, and the
// mean time a frame of that second took to draw.
#pragma once
#include <cstdint>

struct FrameRateMeter {
    int64_t secondStart = 0;   // steady nanoseconds at which the counted second began
    bool started = false;
    uint32_t frames = 0;       // frames of the second so far
    int64_t busyNanoseconds = 0;
    uint32_t framesPerSecondTenths = 0; // of the last whole second
    uint32_t loadMicroseconds = 0;      // mean drawing time per frame in it
};

// Counts one frame drawn from start to end (steady nanoseconds). A frame
// that starts a second or more after the counted second began closes it:
// its figures replace the shown ones, and the frame begins the next.
void countFrame(FrameRateMeter& meter, int64_t start, int64_t end);
