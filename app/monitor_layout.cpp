#include "app/monitor_layout.h"

namespace {

int64_t rightOf(const ScreenRect& a) { return int64_t{a.left} + a.width; }
int64_t bottomOf(const ScreenRect& a) { return int64_t{a.top} + a.height; }

bool overlaps(const ScreenRect& a, const ScreenRect& b)
{
    return a.left < rightOf(b) && b.left < rightOf(a) && a.top < bottomOf(b) && b.top < bottomOf(a);
}

bool holdsOrigin(const ScreenRect& area)
{
    return area.left <= 0 && area.top <= 0 && rightOf(area) > 0 && bottomOf(area) > 0;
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

ScreenRect rectFrom(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
            static_cast<int32_t>(bottom - top)};
}

// The parts of an area that no window covers yet, as rectangles.
constexpr int32_t pieceCapacity = 64;
struct Pieces {
    int32_t count = 0;
    ScreenRect rect[pieceCapacity];
};

void addPiece(Pieces& pieces, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    if (left < right && top < bottom && pieces.count < pieceCapacity)
        pieces.rect[pieces.count++] = rectFrom(left, top, right, bottom);
}

// Takes covered out of every piece: what lies above and below it, and left
// and right of it in its rows.
void takeOut(Pieces& pieces, const ScreenRect& covered)
{
    Pieces left;
    for (int32_t i = 0; i < pieces.count; ++i) {
        const ScreenRect& p = pieces.rect[i];
        if (!overlaps(p, covered)) {
            addPiece(left, p.left, p.top, rightOf(p), bottomOf(p));
            continue;
        }
        const int64_t top = covered.top > p.top ? covered.top : p.top;
        const int64_t bottom = bottomOf(covered) < bottomOf(p) ? bottomOf(covered) : bottomOf(p);
        addPiece(left, p.left, p.top, rightOf(p), top);
        addPiece(left, p.left, bottom, rightOf(p), bottomOf(p));
        addPiece(left, p.left, top, covered.left, bottom);
        addPiece(left, rightOf(covered), top, rightOf(p), bottom);
    }
    pieces = left;
}

} // namespace

int32_t placeCoverWindows(const MonitorInfo* monitors, int32_t count, ScreenRect* areas, int32_t capacity)
{
    const int32_t primary = primaryIndex(monitors, count);
    if (primary < 0)
        return 0;
    const ScreenRect& shown = monitors[primary].area;
    const auto sized = [](const ScreenRect& a) { return a.width > 0 && a.height > 0; };
    int32_t placed = 0;
    // First every monitor clear of the primary, whole.
    for (int32_t i = 0; i < count && placed < capacity; ++i) {
        const ScreenRect& area = monitors[i].area;
        if (i != primary && sized(area) && !overlaps(area, shown))
            areas[placed++] = area;
    }
    // Then what the monitors over the primary leave uncovered (an output's
    // own monitor beside the half of it that the primary is): their parts
    // that neither the primary nor a cover placed before covers.
    for (int32_t i = 0; i < count && placed < capacity; ++i) {
        const ScreenRect& area = monitors[i].area;
        if (i == primary || !sized(area) || !sized(shown) || !overlaps(area, shown))
            continue;
        Pieces pieces;
        addPiece(pieces, area.left, area.top, rightOf(area), bottomOf(area));
        takeOut(pieces, shown);
        for (int32_t j = 0; j < placed; ++j)
            takeOut(pieces, areas[j]);
        for (int32_t k = 0; k < pieces.count && placed < capacity; ++k)
            areas[placed++] = pieces.rect[k];
    }
    return placed;
}
