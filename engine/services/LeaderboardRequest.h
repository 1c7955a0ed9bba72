#pragma once

#include "core/String.h"

#include <cstdint>

// Which rows of a leaderboard to read.
struct LeaderboardRequest
{
    static constexpr std::int32_t kToday = 0;
    static constexpr std::int32_t kLastSevenDays = 1;
    static constexpr std::int32_t kAllTime = 2;

    // Decimal text.
    String leaderboardId;
    // 1-based and inclusive.
    std::int32_t firstRank = 1;
    std::int32_t lastRank = 10;
    std::int32_t viewKind = 0;
    // kToday, kLastSevenDays; any other value reads all time.
    std::int32_t period = kAllTime;
};
