/*
 * Resolves a click on the map to the nearest quest marker or, when none is in reach, the nearest
 * fleet, and tests a jump's distance against its limits.
 */
#include "game/app/MapPick.h"

#include "game/app/QuestManager.h"
#include "game/world/FleetManager.h"

namespace
{
    constexpr std::uint32_t kEveryParty = 0xFFFFu;
    constexpr std::int32_t kAnyFleetId = 0;
}

MapPick::Result MapPick::Find(const QuestManager& quests, const FleetManager& fleets, const Vector4& point)
{
    Result result;
    result.quest = quests.FindNearestMarker(point, kMarkerReach);
    if (result.quest == nullptr)
        result.fleet = fleets.FindNearestFleet(point, kFleetReach, kEveryParty, kAnyFleetId, true);
    return result;
}

bool MapPick::IsJumpAllowed(float distance, float jumpRange, bool pathClear)
{
    // Both comparisons are strict: with a range of 10, distances of exactly 10 and exactly 1 are
    // refused.
    return pathClear && jumpRange > distance && distance > kShortestJump;
}
