/*
 * Parses the decimal window handle out of an argument text, skipping the two characters of the
 * mode. Zero stands for every refusal, so "/p 12x" gives 0, not 12.
 */
#include "app/window_argument.h"

#include <cstdint>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

uintptr_t windowArgument(const char* argumentText)
{
    if (argumentText[0] == '\0' || argumentText[1] == '\0')
        return 0;
    const char* p = argumentText + 2;
    while (isBlank(*p))
        ++p;
    if (*p == ':')
        ++p;
    while (isBlank(*p))
        ++p;
    if (*p < '0' || *p > '9')
        return 0;
    uintptr_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const auto digit = static_cast<uintptr_t>(*p - '0');
        // Tested before multiplying, as the wrapped result could pass for another handle. With 32
        // bits, 429496729 may take a final 5 (4294967295) but not a 6.
        if (value > (UINTPTR_MAX - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    while (isBlank(*p))
        ++p;
    return *p == '\0' ? value : 0;
}
