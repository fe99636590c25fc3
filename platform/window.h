// What the shared host code takes from the windowing platform. Each platform
// provides these functions in its own file, chosen at link time.
#pragma once

#include "platform/messages.h"

// Retrieves one message of the thread into message, waiting while none is
// pending if the platform must (GetMessageA). False for the quit message.
bool retrieveMessage(HostMessage& message);
// Posts a null message carrying wParam to window: a retrieval that waits
// returns it before any paint message. A run ended by a message sent
// straight to the procedure (which the frame loop never retrieves) thus
// wakes the loop and ends with that message's wParam.
void wakeFrameLoop(WindowHandle window, uintptr_t wParam);
// Translates and delivers a retrieved message to its window's procedure.
void dispatchMessage(const HostMessage& message);
// Default handling of a message that the host window procedure leaves alone.
intptr_t defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Hides the mouse cursor.
void hideCursor();
