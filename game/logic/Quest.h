#pragma once

#include "core/String.h"
#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a quest marker needs of an objective's fleet.
struct QuestFleet
{
    Vector4 position;
    std::int32_t state = 0;
};

// The fleet with that ID, or none. The game supplies its fleets through it;
// an empty lookup knows no fleet.
using QuestFleetLookup = std::function<std::optional<QuestFleet>(std::int32_t fleetId)>;

// The strategic map's current view: where world x/z land in map units.
struct QuestMapView
{
    float originX = 0.0f;
    float originY = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float centreX = 0.0f;
    float centreZ = 0.0f;
    float scale = 1.0f;
};

// One quest of the running campaign: the fleets it points at on the map,
// the place to mark when it points at none, its translation keys and how it
// stands.
class Quest
{
public:
    static constexpr std::int32_t kActive = 0;
    static constexpr std::int32_t kComplete = 1;
    static constexpr std::int32_t kFailed = 2;
    // HUD quads of the map marker before and after the player opened it.
    static constexpr std::int32_t kNewMarkerQuad = 321;
    static constexpr std::int32_t kSeenMarkerQuad = 322;
    // Fleets in these states are off the map.
    static constexpr std::int32_t kFleetInactive = 9;
    static constexpr std::int32_t kFleetGone = 11;

    // An active, new quest without objectives; keys "Q_<id>" and "QDSC_<id>".
    Quest(std::int32_t id, float x, float z);

    static bool IsStatus(std::int32_t value) { return value >= kActive && value <= kFailed; }

    // Fleet IDs from 1 up, each once; false when refused.
    bool AddObjective(std::int32_t fleetId);
    // A quest without objectives still has its one marker at (x, z).
    std::int32_t GetObjectiveCount() const;
    bool IsObjectiveShown(std::size_t index, const QuestFleetLookup& fleets) const;
    // The objective's fleet, or (x, 0, z) when there is none; lifted adds
    // (2, 0, 2) so the marker stands beside the fleet's own.
    Vector4 GetMarkerPosition(std::size_t index, bool lifted, const QuestFleetLookup& fleets) const;
    // The lifted marker in map units: x from world x, y from world z.
    Vector4 GetMarkerMapPosition(std::size_t index, const QuestMapView& view, const QuestFleetLookup& fleets) const;
    std::int32_t GetMarkerQuad() const { return isNew ? kNewMarkerQuad : kSeenMarkerQuad; }
    // The status's translation key.
    const char* GetStatusKey() const;

    std::int32_t ID = 0;
    std::vector<std::int32_t> objectives;
    float x = 0.0f;
    float z = 0.0f;
    String title;
    String description;
    std::int32_t status = kActive;
    // Until the player opens the quest's details.
    bool isNew = true;

private:
    std::optional<QuestFleet> FindObjectiveFleet(std::size_t index, const QuestFleetLookup& fleets) const;
};
