#include "platform/display.h"

#include <cstdio>

void displayFailureText(uint32_t code, char (&text)[displayFailureTextSize])
{
    std::snprintf(text, sizeof text, "Direct Draw Init Failed (%08lx)\n", static_cast<unsigned long>(code));
}
