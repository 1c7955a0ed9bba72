/*
 * Pairs a leaderboard's text id with its display name and value.
 */
#pragma once

#include "core/String.h"
#include "core/WString.h"

#include <cstdint>

struct LeaderboardDefinition
{
    // Decimal text.
    String id;
    WString displayName;
    std::int32_t value = 0;
};
