/*
 * Keeps one status line up to date from state held in the caller's RenderProgress. startProgress
 * comes first, since showProgress measures its delays from the times set there. showProgress may
 * be called at every step, as it returns early when a redraw is not yet due, and endProgress
 * erases what was drawn.
 */
#include "tools/render_progress.h"

#include <cstdio>

namespace {

constexpr auto quietStart = std::chrono::seconds(1);
constexpr auto interval = std::chrono::milliseconds(250);

// "12 s", "3 min 20 s", "2 h 5 min".
void formatDuration(double seconds, char* text, size_t size)
{
    // Rounded before the unit is chosen, so 59.6 becomes 60 and reads "1 min 0 s", not "60 s".
    const auto whole = static_cast<unsigned long long>(seconds + 0.5);
    if (whole < 60)
        std::snprintf(text, size, "%llu s", whole);
    else if (whole < 3600)
        std::snprintf(text, size, "%llu min %llu s", whole / 60, whole % 60);
    else
        std::snprintf(text, size, "%llu h %llu min", whole / 3600, whole / 60 % 60);
}

} // namespace

void startProgress(RenderProgress& progress, bool onTerminal)
{
    progress = RenderProgress{};
    progress.onTerminal = onTerminal;
    progress.started = progress.lastShown = RenderProgress::Clock::now();
}

void showProgress(RenderProgress& progress, const char* phase, uint64_t done, uint64_t total, const char* then)
{
    if (!progress.onTerminal)
        return;
    const auto now = RenderProgress::Clock::now();
    // Compared by address, not by text: a phase must pass the same pointer each time, or its
    // timing starts again. This comes before the throttle so that undrawn calls still start the
    // phase's clock.
    if (phase != progress.phase) {
        progress.phase = phase;
        progress.phaseStarted = now;
        progress.phaseStartDone = done;
    }
    if (now - progress.started < quietStart || now - progress.lastShown < interval)
        return;
    progress.lastShown = now;
    char left[48] = "";
    const double seconds = std::chrono::duration<double>(now - progress.phaseStarted).count();
    // These conditions keep the rate above zero and the unsigned total - done from wrapping. From
    // 100 to 300 in 4 s is 50 a second, so a total of 1000 leaves 14 s.
    if (done > progress.phaseStartDone && total >= done && seconds > 0) {
        const double rate = static_cast<double>(done - progress.phaseStartDone) / seconds;
        char duration[32];
        formatDuration(static_cast<double>(total - done) / rate, duration, sizeof duration);
        std::snprintf(left, sizeof left, ", about %s left", duration);
    }
    // The closing \033[K erases the tail of a longer previous line.
    std::fprintf(stderr, "\r%s: %llu of %llu%s%s%s\033[K", phase, static_cast<unsigned long long>(done),
                 static_cast<unsigned long long>(total), left, then ? "; then " : "", then ? then : "");
    std::fflush(stderr);
    progress.shown = true;
}

void endProgress(RenderProgress& progress)
{
    if (progress.shown)
        std::fprintf(stderr, "\r\033[K");
    progress.shown = false;
}
