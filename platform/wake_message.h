// The wake message of a platform whose retrieval never waits (Linux, the
// headless one): such a platform takes wakeFrameLoop from
// platform/wake_message.cpp, which keeps the one message posted, and its
// retrieveMessage returns that message before anything else.
#pragma once

#include "platform/messages.h"

// True, with the message wakeFrameLoop kept, when it has kept one since the
// last take; it is then no longer kept.
bool takeWakeMessage(HostMessage& message);
// Drops the kept message, if any (a new run).
void dropWakeMessage();
