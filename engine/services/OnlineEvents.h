#pragma once

#include "services/AchievementInfo.h"
#include "services/LeaderboardDefinition.h"
#include "services/LeaderboardRow.h"

#include "core/String.h"

#include <cstdint>
#include <vector>

class UserProfile;

// The records the online service's events carry. A result of 1 is success,
// 0 failure. Lists belong to the job and live only while listeners run.

// Sign-in and sign-out.
struct UserEvent
{
    UserProfile* user = nullptr;
    std::int32_t result = 1;
};

struct RegistrationEvent
{
    std::int32_t success = 0;
    // "none" on success, "error" otherwise.
    String text;
};

struct UnlockEvent
{
    String id;
    std::int32_t earned = 0;
    std::uint8_t newlyEarned = 0;
};

struct AchievementEvent
{
    AchievementInfo achievement;
    std::int32_t result = 0;
};

struct AchievementListEvent
{
    std::vector<AchievementInfo> achievements;
    std::int32_t result = 0;
};

struct ScoreEvent
{
    String text;
    std::int32_t unset = 0;
    std::int64_t value = 0;
    std::int32_t result = 0;
};

struct LeaderboardDefinitionEvent
{
    std::vector<LeaderboardDefinition> definitions;
    std::int32_t result = 0;
};

struct LeaderboardRowEvent
{
    std::vector<LeaderboardRow> rows;
    std::int32_t result = 0;
};
