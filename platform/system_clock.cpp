// The system clock: whole seconds since 1970-01-01 00:00:00 UTC.
#include <ctime>

#include "platform/clock.h"

uint32_t clockSeconds()
{
    return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
}
