#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "core/WString.h"
#include "dal/DAL_Texture.h"

#include <cstdint>

// One achievement: its definition and, once read from the score database,
// whether and when it was earned.
struct AchievementInfo
{
    // Decimal text.
    String id;
    WString name;
    WString description;
    // Shown instead of the description until it is earned; may be empty.
    WString lockedDescription;
    bool earned = false;
    // The definition list's own flag, kept for the game.
    bool flag = false;
    float completion = 0.0f;
    std::uint64_t reserved = 0;
    // Seconds since 1970-01-01 UTC; 0 until earned.
    std::int64_t timestamp = 0;
    // The achievement's picture; none is ever loaded here. Copies share it.
    RefHolder<DAL_Texture> picture;
};
