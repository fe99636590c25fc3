// What the shared host code takes from the windowing platform. Each platform
// provides these functions in its own file, chosen at link time.
#pragma once

#include "platform/messages.h"

// Retrieves one message of the thread into message without waiting: when
// none is pending it is a paint message for the host window (wParam 0), so
// that frames go on without input although the window is validated. False
// when there is nothing to dispatch (the quit message, or that paint
// message where the platform has no real one).
bool retrieveMessage(HostMessage& message);
// Answers a paint message: marks the window's update region as drawn,
// drawing nothing, so that the platform stops sending paint messages.
void validateWindow(WindowHandle window);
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
