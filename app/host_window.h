// The host window's state and procedure: a key press, a mouse move of more
// than two pixels, the window's destruction or, once the run has set up its
// display, the loss of the activation ends the run.
#pragma once
#include <cstdint>

#include "platform/messages.h"

extern WindowHandle hostWindow;
extern void* hostDC;
extern uint8_t running;
extern bool mouseMoveSeen;
extern int16_t lastMouseX;
extern int16_t lastMouseY;
// The host window is active: its last activation message (WM_ACTIVATE or
// WM_ACTIVATEAPP) said so.
extern bool hostActive;
// Set by the run once its display is set up. From then on a deactivation of
// the active host window ends the run; the activation changes of the
// display's own set-up do not.
extern bool deactivationEndsRun;

intptr_t hostWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
