#pragma once

#include "game/interface/ActionIds.h"

#include "core/Vector4.h"

#include <cstdint>

class Fleet;
class FleetManager;
class Quest;
class QuestManager;

// What a click on the strategic map picked, and whether the player's ship
// may jump to the clicked point.
class MapPick
{
public:
    // Quest markers are small targets; fleets are easier to hit.
    static constexpr float kMarkerReach = 1.5f;
    static constexpr float kFleetReach = 3.0f;
    // A jump must leave the spot the ship is on.
    static constexpr float kShortestJump = 1.0f;

    struct Result
    {
        // A marker wins over a fleet, so at most one is set.
        Quest* quest = nullptr;
        Fleet* fleet = nullptr;
    };

    // Every fleet counts, of any party and whether locked or not.
    static Result Find(const QuestManager& quests, const FleetManager& fleets, const Vector4& point);
    // The range must exceed the distance, which must exceed the shortest jump.
    static bool IsJumpAllowed(float distance, float jumpRange, bool pathClear);
};
