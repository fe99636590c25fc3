// Platform: web (the page quillane.html, built with emscripten).
//
// Provides: what the page's script calls: the settings (loaded from the
// browser's storage, set from the panel, saved, reset), the run (started,
// one call per animation frame, the page's input, ended) and, for the test
// hook, the hashes of the frames presented. Names, text and settings pass
// as C values; a frame passes nothing but the time.
//
// Limits: one run at a time.
//
// Libraries: emscripten (EMSCRIPTEN_KEEPALIVE).
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/save_failure_message.h"
#include "app/settings_store.h"
#include "platform/web/page_run.h"

namespace {

PageRun pageRun;
std::string savedFailure;
std::string frameLog;

// The browser's milliseconds as steady nanoseconds; times outside the
// 64-bit range (never given by a browser) count as 0.
int64_t nanoseconds(double milliseconds)
{
    const double ns = std::floor(milliseconds * 1e6);
    return ns > -9.0e18 && ns < 9.0e18 ? static_cast<int64_t>(ns) : 0;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void quillaneLoadSettings() { loadSettings(); }

// The value of a setting by its stored name; 0 for a name that is none.
EMSCRIPTEN_KEEPALIVE int32_t quillaneSettingValue(const char* name)
{
    const SettingInfo* setting = findSetting(name);
    return setting ? settingValueOf(settings, *setting) : 0;
}

// Sets a setting from the panel, as a stored value sets it: a number moved
// into its range, a flag 1 when non-zero. False for a name that is none.
EMSCRIPTEN_KEEPALIVE int32_t quillaneSetSetting(const char* name, int32_t value)
{
    const SettingInfo* setting = findSetting(name);
    if (!setting)
        return 0;
    setSettingValue(settings, *setting, value);
    if (setting->kind == SettingKind::number)
        settings.*(setting->field) = clampIntoRange(settings.*(setting->field), setting->range);
    return 1;
}

EMSCRIPTEN_KEEPALIVE void quillaneResetSettings() { settings = Settings{}; }

// Saves all eight settings or none: 1, or 0 with the message in
// quillaneSaveFailure.
EMSCRIPTEN_KEEPALIVE int32_t quillaneSaveSettings()
{
    StoreFailure failure;
    if (saveSettings(settings, failure))
        return 1;
    savedFailure = saveFailureMessage(failure);
    return 0;
}

EMSCRIPTEN_KEEPALIVE const char* quillaneSaveFailure() { return savedFailure.c_str(); }

// Starts a run with the settings at the browser's time nowMs; simulated
// picks the reference frames' clock (clockBase + frames / framesPerSecond)
// over the calendar's, and logFrames frames are hashed. False when the run
// cannot start.
EMSCRIPTEN_KEEPALIVE int32_t quillaneStartRun(double nowMs, int32_t simulated, uint32_t clockBase,
                                              uint32_t framesPerSecond, uint32_t logFrames)
{
    frameLog.clear();
    const PageClock clock{simulated != 0, clockBase, framesPerSecond};
    return startPageRun(pageRun, settings, clock, logFrames, nanoseconds(nowMs)) ? 1 : 0;
}

// One animation frame at nowMs: bit 0 set while the run goes on, bit 1
// when the picture changed since the page last drew it (the page draws it
// and the bit clears).
EMSCRIPTEN_KEEPALIVE int32_t quillaneFrame(double nowMs)
{
    pageAnimationFrame(pageRun, nanoseconds(nowMs));
    const int32_t result = (pageRun.running ? 1 : 0) | (pageRun.pictureToShow ? 2 : 0);
    pageRun.pictureToShow = false;
    return result;
}

// The page's input, in the program's words; each returns 1 while the run
// goes on.
EMSCRIPTEN_KEEPALIVE int32_t quillaneKeyPressed()
{
    takePageEvent(pageRun, PageEvent{PageInput::keyPressed});
    return pageRun.running ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int32_t quillanePointerMoved(int32_t x, int32_t y)
{
    takePageEvent(pageRun, PageEvent{PageInput::pointerMoved, x, y});
    return pageRun.running ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int32_t quillanePageHidden()
{
    takePageEvent(pageRun, PageEvent{PageInput::pageHidden});
    return pageRun.running ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int32_t quillaneFocusLost()
{
    takePageEvent(pageRun, PageEvent{PageInput::focusLost});
    return pageRun.running ? 1 : 0;
}

// Ends the run and releases it. The frame log stays readable.
EMSCRIPTEN_KEEPALIVE void quillaneEndRun()
{
    frameLog.clear();
    const uint64_t logged = pageRun.framesPresented < pageRun.hashCapacity ? pageRun.framesPresented
                                                                            : pageRun.hashCapacity;
    for (uint64_t i = 0; i < logged; ++i) {
        char line[48];
        std::snprintf(line, sizeof line, "%llu %016llx\n", static_cast<unsigned long long>(i + 1),
                      static_cast<unsigned long long>(pageRun.hashes[i]));
        frameLog += line;
    }
    endPageRun(pageRun);
}

// The frames of the last run that ended, as quillane-render --hash lists
// them: "<frame> <hash>" a line.
EMSCRIPTEN_KEEPALIVE const char* quillaneFrameLog() { return frameLog.c_str(); }

// The run's screen and picture, for the canvas.
EMSCRIPTEN_KEEPALIVE int32_t quillaneScreenWidth() { return pageRun.animation.displayMode.width; }
EMSCRIPTEN_KEEPALIVE int32_t quillaneScreenHeight() { return pageRun.animation.displayMode.height; }
EMSCRIPTEN_KEEPALIVE int32_t quillanePictureX() { return pageRun.animation.pictureX; }
EMSCRIPTEN_KEEPALIVE int32_t quillanePictureY() { return pageRun.animation.pictureY; }
EMSCRIPTEN_KEEPALIVE int32_t quillanePictureWidth() { return pageRun.animation.image.width; }
EMSCRIPTEN_KEEPALIVE int32_t quillanePictureHeight() { return pageRun.animation.image.height; }
EMSCRIPTEN_KEEPALIVE uint8_t* quillanePicturePixels() { return pageRun.rgba; }
EMSCRIPTEN_KEEPALIVE double quillaneFramesPresented() { return static_cast<double>(pageRun.framesPresented); }

} // extern "C"

// A page has no entry of its own: the script calls in once the module is
// ready.
int main() { return 0; }
