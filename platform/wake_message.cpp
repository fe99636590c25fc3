// The wake message kept for a retrieval that never waits (wake_message.h).
#include "platform/wake_message.h"

#include "platform/window.h"

namespace {

struct KeptWakeMessage {
    HostMessage message;
    bool kept = false;
};
KeptWakeMessage wake;

} // namespace

void wakeFrameLoop(WindowHandle window, uintptr_t wParam)
{
    wake.message = HostMessage{window, messageNull, wParam, 0};
    wake.kept = true;
}

bool takeWakeMessage(HostMessage& message)
{
    if (!wake.kept)
        return false;
    wake.kept = false;
    message = wake.message;
    return true;
}

void dropWakeMessage() { wake.kept = false; }
