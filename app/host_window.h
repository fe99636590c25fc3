// The host window's state and procedure: a key press, a mouse move of more
// than two pixels or the window's destruction ends the run.
#pragma once
#include <cstdint>

#include "platform/messages.h"

extern WindowHandle hostWindow;
extern void* hostDC;
extern uint8_t running;
extern bool mouseMoveSeen;
extern int16_t lastMouseX;
extern int16_t lastMouseY;

intptr_t hostWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
