#pragma once

#include "core/Vector4.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class FleetManager;
class LogicStorages;
class LogicTimers;
class Player;
class Ship;
class ShipRegistry;
class WorldObjects;
struct LogicCommand;

// The mission's condition types, tested against the logic timers and
// storages and the space world. Only the storage tests (which create a
// missing storage) change anything. Main thread only.
class LogicConditions
{
public:
    // Where the game camera is: the point of view of the 3D scene.
    using CameraPosition = std::function<Vector4()>;

    // What the game above the world shows: the interface screen, whether
    // the player's ship sits docked, a movie is loaded and a dialog
    // transmission runs.
    struct ShownState
    {
        std::int32_t screenId = 0;
        bool playerDocked = false;
        bool movieLoaded = false;
        bool dialogRunning = false;
    };
    using ShownStateSource = std::function<ShownState()>;

    // Everything given outlives the conditions.
    LogicConditions(LogicTimers& timers, LogicStorages& storages, WorldObjects& world, ShipRegistry& registry,
                    FleetManager& fleets, CameraPosition camera);

    // The player's cash, ship, target and kill record; without a player
    // their types do not hold.
    void SetPlayer(Player* player) { player_ = player; }
    // Whether the player has used the nearest-target and the
    // next-mission-target commands; unset, their types do not hold.
    using InputFlag = std::function<bool()>;
    void SetInputFlags(InputFlag nearestTargetUsed, InputFlag nextMissionTargetUsed)
    {
        nearestTargetUsed_ = std::move(nearestTargetUsed);
        nextMissionTargetUsed_ = std::move(nextMissionTargetUsed);
    }

    // Type 0 and types without a test hold; a failed look-up makes the
    // test false.
    bool EvaluateLogicCondition(const LogicCommand& condition);

    // Types 15, 22 and 51 ask it; without it they do not hold.
    void SetShownState(ShownStateSource source) { shownState_ = std::move(source); }

    // The mask of one party; empty for a party outside the mask's 32 bits.
    static std::uint32_t PartyMask(std::int32_t party);
    // The angle in radians between the forward axis and the way to the
    // point; none when either has no length.
    static std::optional<float> AngleTo(const Vector4& position, const Vector4& forward, const Vector4& point);

private:
    // The ship the player flies; without a player, the ship the world
    // lists first when it is flagged as the player's.
    Ship* PlayerShip() const;
    Ship* FindLivingShip(std::int32_t shipId) const;
    // The pN/fN rows that only read the player's ship; false without one.
    bool TestPlayerShip(const LogicCommand& condition, const Ship& ship);
    // Types 40 and 55: below (above) f1 degrees.
    bool TestAngle(const LogicCommand& condition, bool below);
    // Types 3 and 30: from fleet p0 or the camera to fleet p4 or the map
    // point; only type 3 asks that fleet p0 is active.
    bool TestMapDistance(const LogicCommand& condition, bool nearer) const;
    bool TestSalvage(const LogicCommand& condition, bool sold, bool above) const;
    // Types 7, 8, 23, 29, 33 and 34.
    bool TestPlayer(const LogicCommand& condition);

    LogicTimers& timers_;
    LogicStorages& storages_;
    WorldObjects& world_;
    ShipRegistry& registry_;
    FleetManager& fleets_;
    CameraPosition camera_;
    Player* player_ = nullptr;
    InputFlag nearestTargetUsed_;
    InputFlag nextMissionTargetUsed_;
    ShownStateSource shownState_;
};
