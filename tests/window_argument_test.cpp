// The window handle after the mode letter, as the system writes it for the
// preview ("/p 1234", "/p:1234") and the Settings button ("/c:1234").
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/window_argument.h"

namespace {

struct ArgumentCase {
    const char* text;
    uintptr_t handle;
};

constexpr bool handlesHave64Bits = sizeof(uintptr_t) == 8;

TEST(WindowArgument, TheDecimalHandleAfterTheModeLetter)
{
    const ArgumentCase cases[] = {
        {"/p 123", 123},
        {"/p:123", 123},
        {"/P 123", 123},
        {"/c:1234567", 1234567},
        {"/p123", 123},
        {"/p   123", 123},
        {"/p\t123", 123},
        {"/p : 123", 123},
        {"/p 123  ", 123},
        {"/p 0000123", 123},
        {"xp 7", 7},
        {"/p 4294967295", 4294967295u},
        // No handle: nothing after the letter, no digits, 0, a second colon,
        // anything but blanks after the number, a sign.
        {"", 0},
        {"/", 0},
        {"/p", 0},
        {"/p ", 0},
        {"/p:", 0},
        {"/p 0", 0},
        {"/p x", 0},
        {"/p 12x", 0},
        {"/p 12 34", 0},
        {"/p::123", 0},
        {"/p -123", 0},
        {"/p +123", 0},
        {"/p 0x1F", 0},
        {"/p\n123", 0},
        // Beyond every handle's range.
        {"/p 99999999999999999999", 0},
        {"/p 18446744073709551616", 0},
        {"/p 18446744073709551615", handlesHave64Bits ? UINTPTR_MAX : 0},
        {"/p 4294967296", handlesHave64Bits ? static_cast<uintptr_t>(4294967296ull) : 0},
    };
    for (const ArgumentCase& c : cases)
        EXPECT_EQ(windowArgument(c.text), c.handle) << '"' << c.text << '"';
}

TEST(WindowArgument, ALongTextIsReadToItsEndWithoutOverflow)
{
    const std::string digits = "/p " + std::string(100000, '9');
    EXPECT_EQ(windowArgument(digits.c_str()), 0u);
    const std::string zeros = "/p " + std::string(100000, '0') + "42";
    EXPECT_EQ(windowArgument(zeros.c_str()), 42u);
}

} // namespace
