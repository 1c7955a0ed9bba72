/*
 * Checks that an amount of money is written as an optional minus, the dollar sign and digits in
 * groups of three set apart by spaces.
 */
#include "game/app/MoneyText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(MoneyText, SetsEveryGroupOfThreeDigitsApartWithoutLeadingZeros)
{
    // Groups after the first keep their zeros, as in 1001; the lowest value has no positive
    // counterpart in 32 bits.
    const struct
    {
        std::int32_t amount;
        const char* text;
    } cases[] = {
        {0, "$0"},
        {300, "$300"},
        {999, "$999"},
        {1000, "$1 000"},
        {1001, "$1 001"},
        {10050, "$10 050"},
        {1234567, "$1 234 567"},
        {-5, "-$5"},
        {-1500, "-$1 500"},
        {std::numeric_limits<std::int32_t>::max(), "$2 147 483 647"},
        {std::numeric_limits<std::int32_t>::min(), "-$2 147 483 648"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(std::string(MoneyText::Format(entry.amount).CStr()), entry.text) << entry.amount;
}
