/*
 * Formats a table of signed 64-bit figures and compares each with its grouped text, then checks
 * that the wide form is equally long.
 */
#include "game/world/FigureText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

// Every figure a screen shows, in any language, is grouped as money is.
TEST(FigureText, SetsEveryGroupOfThreeDigitsApartWithoutLeadingZeros)
{
    // The minimum has no positive counterpart in 64 bits, so a formatter that simply negated it
    // would overflow.
    const struct
    {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1 000"},
        {1500000, "1 500 000"},
        {10050, "10 050"},
        {-1, "-1"},
        {-1500, "-1 500"},
        {std::numeric_limits<std::int64_t>::max(), "9 223 372 036 854 775 807"},
        {std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808"},
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(std::string(FigureText::Whole(entry.value).CStr()), entry.text) << entry.value;
        EXPECT_EQ(FigureText::WideWhole(entry.value).Length(), std::string(entry.text).size()) << entry.value;
    }
}
