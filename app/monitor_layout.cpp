/*
 * Picks the monitors that get cover windows. The primary is found first, because the other
 * monitors are tested against it; those that pass have their areas copied to the caller's array in
 * list order.
 */
#include "app/monitor_layout.h"

namespace {

bool overlaps(const ScreenRect& a, const ScreenRect& b)
{
    // Edges are summed in 64 bits, so an origin plus a size cannot overflow. The comparisons are
    // strict: a monitor starting at x = 1920 does not overlap one that ends there.
    const int64_t aRight = int64_t{a.left} + a.width, aBottom = int64_t{a.top} + a.height;
    const int64_t bRight = int64_t{b.left} + b.width, bBottom = int64_t{b.top} + b.height;
    return a.left < bRight && b.left < aRight && a.top < bBottom && b.top < aBottom;
}

bool holdsOrigin(const ScreenRect& area)
{
    return area.left <= 0 && area.top <= 0 && int64_t{area.left} + area.width > 0 &&
           int64_t{area.top} + area.height > 0;
}

int32_t primaryIndex(const MonitorInfo* monitors, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (monitors[i].primary)
            return i;
    // The desktop's origin decides only when no monitor carries the flag.
    for (int32_t i = 0; i < count; ++i)
        if (holdsOrigin(monitors[i].area))
            return i;
    return -1;
}

} // namespace

int32_t placeCoverWindows(const MonitorInfo* monitors, int32_t count, ScreenRect* areas, int32_t capacity)
{
    const int32_t primary = primaryIndex(monitors, count);
    if (primary < 0)
        return 0;
    int32_t placed = 0;
    for (int32_t i = 0; i < count && placed < capacity; ++i) {
        const ScreenRect& area = monitors[i].area;
        if (i == primary || area.width <= 0 || area.height <= 0 || overlaps(area, monitors[primary].area))
            continue;
        areas[placed++] = area;
    }
    return placed;
}
