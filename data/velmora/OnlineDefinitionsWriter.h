#pragma once

#include "DemoSetFolder.h"

// The online service's definition lists, XML data documents:
// "LIVE/ACHIEVEMENTS.TML" with the game's 30 achievements and
// "LIVE/LEADERBOARDS.TML" with one leaderboard per campaign, named by the
// campaign's number.
class OnlineDefinitionsWriter
{
public:
    static constexpr const char* kAchievementsFile = "LIVE/ACHIEVEMENTS.TML";
    static constexpr const char* kLeaderboardsFile = "LIVE/LEADERBOARDS.TML";
    static constexpr int kAchievementCount = 30;
    static constexpr int kLeaderboardCount = 1;

    static bool Write(const DemoSetFolder& folder);

private:
    static bool WriteAchievements();
    static bool WriteLeaderboards();
};
