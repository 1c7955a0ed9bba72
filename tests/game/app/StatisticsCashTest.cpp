/*
 * Checks that FormatStatisticsCash sets just the last three digits apart, keeping their zeros:
 * 1001 gives "$1 001", 1234567 gives "$1234 567", and a minus sign follows the dollar sign.
 */
#include "game/app/StatisticsCash.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(StatisticsCash, SetsTheThousandsApart)
{
    const struct
    {
        std::int32_t cash;
        const char* text;
    } cases[] = {
        {0, "$0"},
        {999, "$999"},
        {1000, "$1 000"},
        {1001, "$1 001"},
        {1234567, "$1234 567"},
        {-5, "$-5"},
        {std::numeric_limits<std::int32_t>::max(), "$2147483 647"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(std::string(FormatStatisticsCash(entry.cash).CStr()), entry.text) << entry.cash;
}
