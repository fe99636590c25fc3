// The windows that the program and its platform hand each other, each kind
// a type of its own, so that one is never taken for another: each platform
// keeps its own window behind the handle (a Win32 window, an X window, an
// X window's id), and only the platform turns it back into one.
#pragma once

struct HostWindowRecord;
struct ForegroundWindowRecord;
struct GivenWindowRecord;

// The program's own window, made by createHostWindow.
using HostWindow = HostWindowRecord*;
// The window that has the keyboard focus, another program's as a rule (or
// its taskbar); given the foreground back at the end.
using ForegroundWindow = ForegroundWindowRecord*;
// Another program's window that the command line names: the live preview's
// parent, the settings dialog's owner.
using GivenWindow = GivenWindowRecord*;
