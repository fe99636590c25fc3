/*
 * Compares each position with the one before, so x going 10, 12, 14 returns false each time, while
 * 10 to 13 returns true.
 */
#include "app/pointer_travel.h"

bool pointerMoveEndsRun(PointerTravel& travel, int32_t x, int32_t y)
{
    bool ends = false;
    if (travel.seen) {
        // Widened, so that positions far apart cannot wrap.
        const int64_t dx = static_cast<int64_t>(x) - travel.lastX;
        const int64_t dy = static_cast<int64_t>(y) - travel.lastY;
        ends = dx > 2 || dx < -2 || dy > 2 || dy < -2;
    }
    travel.seen = true;
    travel.lastX = x;
    travel.lastY = y;
    return ends;
}
