#pragma once

#include "services/AchievementInfo.h"
#include "services/LeaderboardDefinition.h"

#include <vector>

class Stream;

// Reads the achievement and leaderboard definition lists, XML documents whose
// attributes are told apart by their position in the element, not by name.
// Elements with other names are skipped, at any depth.
class DefinitionListReader
{
public:
    // "Achievement": id, name, description, locked description, flag, and a
    // sixth attribute of any value that completes the record. The record is
    // not cleared between elements, so a short element adds nothing.
    // Empties the list first; false when the stream cannot be read.
    static bool ReadAchievements(Stream* stream, std::vector<AchievementInfo>& achievements);
    // "Leaderboard": id, display name.
    static bool ReadLeaderboards(Stream* stream, std::vector<LeaderboardDefinition>& leaderboards);
};
