// What happens to the host window, in the program's own words: each
// platform turns its window system's input into these events and hands them
// to hostWindowEvent (platform/entry_points.h); the program decides from them
// when a run ends. Nothing of a window system's own messages crosses here.
#pragma once
#include <cstdint>

enum class HostEventKind : uint8_t {
    keyPressed,      // a key went down, a held key's repeats included (system keys are the platform's)
    pointerMoved,    // the pointer is at (x, y)
    focusLost,       // the host window lost the keyboard focus to another program's window
    focusGained,     // the host window has the keyboard focus
    monitorsChanged, // monitors came, went, moved or changed their mode
    exposed,         // part of the window must be drawn again (the program draws nothing into it)
    closeRequested,  // the user asked the window to close (Alt+F4, a close box), as the platform decides
    windowGone,      // the window was destroyed
};

struct HostEvent {
    HostEventKind kind = HostEventKind::exposed;
    // The code a run that this event ends exits with. keyPressed and
    // closeRequested: the key's code, the Windows virtual-key number on
    // every platform (0 for a close that no key asked for); pointerMoved and
    // focusLost: 0, or on Windows the message's parameter (the buttons and
    // keys held during a move, the activation's state); every other event: 0.
    uint32_t code = 0;
    // pointerMoved: the pointer in pixels, measured from the host window's
    // corner (during a run the host window covers the primary monitor, so
    // these are desktop pixels there).
    int32_t x = 0;
    int32_t y = 0;
};
