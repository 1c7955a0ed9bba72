#pragma once

#include "core/String.h"

#include <cstdint>

struct LeaderboardRow
{
    String userName;
    String displayName;
    std::int64_t score = 0;
    // Position within the page read, from 1.
    std::int64_t rank = 0;
    String comment;
};
