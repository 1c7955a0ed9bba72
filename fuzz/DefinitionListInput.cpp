#include "CodecReads.h"
#include "FuzzReaders.h"

#include "services/DefinitionListReader.h"

#include "core/MemoryStream.h"

#include <vector>

namespace
{
// Reads the bytes as the achievement list and as the leaderboard list, each
// from a stream of its own. Returns how many records the two lists got.
std::uint32_t ReadDefinitionLists(const std::uint8_t* data, std::size_t size)
{
    std::vector<AchievementInfo> achievements;
    std::vector<LeaderboardDefinition> leaderboards;
    MemoryStream achievementStream;
    if (OpenBytes(achievementStream, data, size))
        DefinitionListReader::ReadAchievements(&achievementStream, achievements);
    MemoryStream leaderboardStream;
    if (OpenBytes(leaderboardStream, data, size))
        DefinitionListReader::ReadLeaderboards(&leaderboardStream, leaderboards);
    return static_cast<std::uint32_t>(achievements.size() + leaderboards.size());
}

const FuzzReaderRegistration definitionListRegistration("DefinitionList", ReadDefinitionLists);
} // namespace
