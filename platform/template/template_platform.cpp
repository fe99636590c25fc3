// Platform: template (a model to copy, not a platform that runs).
//
// Provides: every call of the platform contracts (platform/*.h), each with
// what it must do, and an entry point. A new platform starts as a copy of
// this folder (platform/<name>/), with each body filled in and the file split
// into small files named after what they hold, as the other platforms are;
// cmake/platform.cmake then picks it. It is compiled and linked with the
// shared program in every build, so that it lists the contracts as they are.
// As it stands, the program starts, makes no host window and ends with 0.
//
// Ready-made pieces a platform may take instead of writing its own:
// - clockSeconds(): platform/system_clock.cpp (any system with a C library);
// - on a POSIX system, platform/posix: the store (store_files.cpp,
//   user_directories.cpp), the single-instance lock (instance_lock.h) and
//   the steady clock and sleeps (posix_pacing.cpp).
//
// Limits: none of the calls does anything yet.
//
// Libraries: the C++ standard library.
#include "platform/clock.h"
#include "platform/dialog_controls.h"
#include "platform/display.h"
#include "platform/entry_points.h"
#include "platform/pacing.h"
#include "platform/picture_window.h"
#include "platform/startup_services.h"
#include "platform/store.h"
#include "platform/window.h"

// The entry point: hands the argument text ("/s", "/c"...) to the program.
int main(int argc, char** argv) { return startQuillane(nullptr, argc > 1 ? argv[1] : "", showNormal); }

// ---- Start-up services (startup_services.h) ----

// True when another instance runs; take no lock for a window given by a host program.
bool otherInstanceRunning() { return false; }
// The window that has the keyboard focus now, or null.
ForegroundWindow foregroundWindow() { return nullptr; }
// The taskbar or dock when it has the foreground, or null.
ForegroundWindow taskbarWindow() { return nullptr; }
// Gives window the foreground back (null: nothing to give back).
void setForegroundWindow(ForegroundWindow) {}
// Prepares the windowing system for the host window (class, hints).
void registerHostClass(void*) {}
// Makes and shows the host window (hidden until the display opens it), its events to hostWindowEvent; null when it cannot.
HostWindow createHostWindow(void*, int32_t) { return nullptr; }
// The run's seed offset in that window: 0, or a given window's own (one head of a host program's).
uint32_t hostWindowSeedOffset() { return 0; }
// Ends the message loop of a platform whose retrieval would otherwise wait on.
void postQuitMessage() {}

// ---- Window and its events (window.h, host_events.h) ----

// Takes at most one pending message of the window system without waiting and reports what it says to
// hostWindowEvent: a key pressed (its Windows virtual-key code), the pointer moved, the focus lost or gained,
// the monitors changed, the window exposed, a close asked for (Alt+F4, a close box), the window gone.
void pumpHostEvents() {}
// Sleeps until the deadline or until the window system has an event; true
// when the event came first (a platform that cannot tell: false, asleep to
// the deadline).
bool waitForHostEvents(int64_t deadline)
{
    sleepUntil(deadline);
    return false;
}
// Hides the mouse cursor for the rest of the run.
void hideCursor() {}

// ---- Display (display.h) ----

// Shows the cursor and the failure text for code in a modal "ERROR" box over hostWindow; reason to a log.
void reportDisplayFailure(HostWindow, uint32_t, const char*) {}
// Takes the screen for hostWindow in mode (or shows mode scaled on it); on failure reports it and leaves nothing open.
bool openDisplay(HostWindow, const DisplayMode&) { return false; }
// Shows one black frame over the whole screen.
void clearScreen() {}
// Makes what carries image to the screen (the image is zeroed; it keeps its size and depth).
PictureBitmap createPictureBitmap(const FrameImage&) { return nullptr; }
// Shows image with its top-left corner at (x, y) of the screen, black around it.
void presentPicture(const FrameImage&, PictureBitmap, int32_t, int32_t) {}
// Releases what createPictureBitmap made.
void deletePictureBitmap(PictureBitmap) {}
// Releases what openDisplay made and gives the screen back; harmless when nothing is open.
void closeDisplay() {}

// ---- Steady clock and sleeps (pacing.h), calendar clock (clock.h) ----

// Monotonic nanoseconds.
int64_t steadyNanoseconds() { return 0; }
// Sleeps, without spinning, until steadyNanoseconds() reaches deadline.
void sleepUntil(int64_t) {}
// Make the sleeps of a run fine where they are coarse unless asked, and undo it.
void beginPacedSleeps() {}
void endPacedSleeps() {}
// clockSeconds(): platform/system_clock.cpp.

// ---- Picture windows (picture_window.h) ----

// The existing window that a number from the command line names (the preview's parent, a dialog's owner), or null.
GivenWindow existingWindow(uintptr_t) { return nullptr; }
// A black child window filling parent, its client size in width and height; null when it cannot be made.
PictureWindow createPreviewWindow(GivenWindow, int32_t&, int32_t&) { return nullptr; }
// Delivers the preview's messages; false once its window is gone.
bool previewWindowOpen(PictureWindow) { return false; }
// Up to capacity monitors of the desktop as it is now, the primary marked; how many.
int32_t listMonitors(MonitorInfo*, int32_t) { return 0; }
// A black topmost window over area that never takes the focus, its keys and moves to hostWindowEvent.
PictureWindow createCoverWindow(const ScreenRect&) { return nullptr; }
// Shows a 32-bit image at (x, y) of the window.
void showPicture(PictureWindow, const FrameImage&, int32_t, int32_t) {}
// Takes the window away.
void destroyPictureWindow(PictureWindow) {}

// ---- Settings dialog (dialog_controls.h, dialog_layout.h) ----

// Builds the modal dialog from layout, owned by owner when given, else by the host window; reports it opened to settingsDialogEvent, then focuses its
// first tab stop; reports each arrow bar's step (left or right) and each button pressed (Enter: OK, Escape and
// the close box: Cancel), by control id; 1 (OK) or 2 (Cancel).
intptr_t showSettingsDialog(HostWindow, GivenWindow, const DialogTemplate&) { return control::cancel; }
// Adds a line (UTF-8) at the end of the drop-down list's items.
void comboAddString(DialogHandle, int32_t, const char*) {}
// Selects the line at index; an index outside the list selects none.
void comboSetSelection(DialogHandle, int32_t, int32_t) {}
// The selected line's index, or -1.
int32_t comboSelection(DialogHandle, int32_t) { return -1; }
// Checks (1) or clears (0) the check box.
void setCheck(DialogHandle, int32_t, int32_t) {}
// 1 when the check box is checked, else 0.
int32_t getCheck(DialogHandle, int32_t) { return 0; }
// Sets the text (UTF-8) of the control with id.
void setItemText(DialogHandle, int32_t, const char*) {}
// Sets the range of the value the arrow bar steps (a bar without a thumb may ignore it).
void setScrollRange(DialogHandle, int32_t, int32_t, int32_t) {}
// Closes the dialog: showSettingsDialog returns result.
void endDialog(DialogHandle, intptr_t) {}
// A modal error box with caption and text (UTF-8, line feeds) over the dialog; returns when closed.
void showSaveFailure(DialogHandle, const char*, const char*) {}
// Opens the link in the user's browser or mail program; failures are ignored.
void openLink(const char*, int32_t) {}

// ---- Per-user store (store.h) ----

// Opens the store read-only; false when there is none.
bool storeOpenForReading(StoreReader&) { return false; }
// Reads value name into buffer (size: capacity in, bytes out); false when missing, unreadable or too long.
bool storeQueryValue(StoreReader, const char*, unsigned char*, uint32_t&) { return false; }
// Closes what storeOpenForReading opened.
void storeClose(StoreReader) {}
// Writes every value or none, making the store when missing; false with the reason when it failed.
bool storeSaveValues(const StoreValue*, int, StoreFailure& failure)
{
    failure = StoreFailure{StoreFailureKind::noPlace, {}};
    return false;
}
