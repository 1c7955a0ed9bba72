/*
 * Answers where a quest's markers stand, whether they show and which translation keys name the
 * quest. Objectives are stored as fleet IDs alone, so each question about one goes through
 * FindObjectiveFleet and the caller's lookup, and the answer follows the fleet as it is at that
 * moment. The map position builds on the lifted world position.
 */
#include "game/logic/Quest.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr float kQuestMarkerLift = 2.0f;

String QuestKey(const char* format, std::int32_t id)
{
    // The longest key, "QDSC_-2147483648", takes 16 characters and a terminator, so 32 bytes hold
    // any ID.
    char key[32];
    std::snprintf(key, sizeof(key), format, id);
    return String(key);
}
} // namespace

Quest::Quest(std::int32_t id, float markerX, float markerZ)
    : ID(id), x(markerX), z(markerZ), title(QuestKey("Q_%d", id)), description(QuestKey("QDSC_%d", id))
{
}

bool Quest::AddObjective(std::int32_t fleetId)
{
    if (fleetId < 1 || std::find(objectives.begin(), objectives.end(), fleetId) != objectives.end())
        return false;
    objectives.push_back(fleetId);
    return true;
}

std::int32_t Quest::GetObjectiveCount() const
{
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(objectives.size()));
}

std::optional<QuestFleet> Quest::FindObjectiveFleet(std::size_t index, const QuestFleetLookup& fleets) const
{
    // An empty std::function throws when called, so it is tested along with the index.
    if (index >= objectives.size() || !fleets)
        return std::nullopt;
    return fleets(objectives[index]);
}

bool Quest::IsObjectiveShown(std::size_t index, const QuestFleetLookup& fleets) const
{
    if (objectives.empty())
        return true;
    // An objective whose fleet the lookup doesn't know is hidden, unlike the single marker of a
    // quest without objectives.
    const std::optional<QuestFleet> fleet = FindObjectiveFleet(index, fleets);
    return fleet && fleet->state != kFleetInactive && fleet->state != kFleetGone;
}

Vector4 Quest::GetMarkerPosition(std::size_t index, bool lifted, const QuestFleetLookup& fleets) const
{
    Vector4 position{x, 0.0f, z, 1.0f};
    if (const std::optional<QuestFleet> fleet = FindObjectiveFleet(index, fleets))
        position = Vector4{fleet->position.x, fleet->position.y, fleet->position.z, 1.0f};
    if (lifted)
    {
        position.x += kQuestMarkerLift;
        position.z += kQuestMarkerLift;
    }
    return position;
}

Vector4 Quest::GetMarkerMapPosition(std::size_t index, const QuestMapView& view, const QuestFleetLookup& fleets) const
{
    const Vector4 world = GetMarkerPosition(index, true, fleets);
    // The scale divides, so it must not be 0. World x 110 with centre 100, scale 2, offset 5 and
    // origin 20 lands at 20 + (5 + 10 / 2) = 30.
    return Vector4{view.originX + (view.offsetX + (world.x - view.centreX) / view.scale),
                   view.originY + (view.offsetY + (world.z - view.centreZ) / view.scale), 0.0f, 0.0f};
}

const char* Quest::GetStatusKey() const
{
    switch (status)
    {
    case kComplete:
        return "translateQuestStatusComplete";
    case kFailed:
        return "translateQuestStatusFailed";
    default:
        return "translateQuestStatusActive";
    }
}
