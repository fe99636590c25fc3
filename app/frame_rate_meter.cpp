#include "app/frame_rate_meter.h"

void countFrame(FrameRateMeter& meter, int64_t start, int64_t end)
{
    if (!meter.started) {
        meter.started = true;
        meter.secondStart = start;
    } else if (start - meter.secondStart >= 1000000000) {
        // The frames that started in the second now past, over the time
        // from the first of them to this one's start.
        const int64_t elapsed = start - meter.secondStart;
        meter.framesPerSecondTenths =
            static_cast<uint32_t>((static_cast<int64_t>(meter.frames) * 10000000000LL + elapsed / 2) / elapsed);
        meter.loadMicroseconds = static_cast<uint32_t>(meter.busyNanoseconds / meter.frames / 1000);
        meter.secondStart = start;
        meter.frames = 0;
        meter.busyNanoseconds = 0;
    }
    ++meter.frames;
    meter.busyNanoseconds += end > start ? end - start : 0;
}
