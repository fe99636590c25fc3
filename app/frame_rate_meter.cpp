#include "app/frame_rate_meter.h"

void countFrame(FrameRateMeter& meter, int64_t start, int64_t end)
{
    if (!meter.started) {
        meter.started = true;
        meter.secondStart = start;
    }
    ++meter.frames;
    meter.busyNanoseconds += end > start ? end - start : 0;
    const int64_t elapsed = end - meter.secondStart;
    if (elapsed < 1000000000)
        return;
    meter.framesPerSecondTenths = static_cast<uint32_t>((static_cast<int64_t>(meter.frames) * 10000000000LL + elapsed / 2) / elapsed);
    meter.loadMicroseconds = static_cast<uint32_t>(meter.busyNanoseconds / meter.frames / 1000);
    meter.secondStart = end;
    meter.frames = 0;
    meter.busyNanoseconds = 0;
}
