#include "app/host_window.h"

HostProcess hostProcess;

void startHostProcess(HostWindow hostWindow)
{
    hostProcess = HostProcess{};
    hostProcess.hostWindow = hostWindow;
}

void endHostRun(int32_t exitCode)
{
    if (!hostProcess.running)
        return;
    hostProcess.running = 0;
    hostProcess.exitCode = exitCode;
}

namespace {

// Positions are compared as signed 16-bit values, the range of a Windows
// pointer message.
void pointerMoved(int32_t atX, int32_t atY, uint32_t code)
{
    const auto x = static_cast<int16_t>(static_cast<uint32_t>(atX) & 0xFFFFu);
    const auto y = static_cast<int16_t>(static_cast<uint32_t>(atY) & 0xFFFFu);
    if (pointerMoveEndsRun(hostProcess.pointer, x, y))
        endHostRun(static_cast<int32_t>(code));
}

// Another program took the foreground (Alt+Tab, a lock screen): the run
// ends, since its exclusive display is gone and its window may be
// minimised with no paint message to keep the frame loop going.
void focusLost(uint32_t code)
{
    ActivationMemo& activation = hostProcess.activation;
    const bool wasActive = activation.active;
    activation.active = false;
    if (!wasActive || !activation.endsRun || !hostProcess.running)
        return;
    endHostRun(static_cast<int32_t>(code));
    activation.endedRun = true;
}

} // namespace

void hostWindowEvent(const HostEvent& event)
{
    switch (event.kind) {
    case HostEventKind::keyPressed:
    case HostEventKind::closeRequested:
    case HostEventKind::windowGone:
        endHostRun(static_cast<int32_t>(event.code));
        return;
    case HostEventKind::pointerMoved:
        pointerMoved(event.x, event.y, event.code);
        return;
    case HostEventKind::focusLost:
        focusLost(event.code);
        return;
    case HostEventKind::focusGained:
        hostProcess.activation.active = true;
        return;
    case HostEventKind::monitorsChanged:
        hostProcess.displayChanged = true;
        return;
    case HostEventKind::exposed:
        // Nothing is drawn into the window: the display shows the pictures.
        return;
    }
}
