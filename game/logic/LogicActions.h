#pragma once

#include "core/Vector4.h"

#include <cstdint>
#include <functional>

class FleetManager;
class HudMessageSink;
class LogicGameHost;
class LogicManager;
class LogicQuests;
class LogicStorages;
class LogicTimers;
class ParameterDatabase;
class PartyRelations;
class Player;
class Ship;
class ShipRegistry;
class SpecialObjectPools;
class WorldObjects;
struct LogicCommand;

// What the mission's actions change: the logic's own timers and storages,
// the quests and on-screen messages, and the space world. All outlive the
// actions.
struct LogicActionTargets
{
    LogicTimers& timers;
    LogicStorages& storages;
    LogicQuests& quests;
    HudMessageSink& messages;
    WorldObjects& world;
    ShipRegistry& registry;
    FleetManager& fleets;
    PartyRelations& parties;
    SpecialObjectPools& pools;
    const ParameterDatabase& records;
};

// The mission's action types, each run once when its delay has passed. A
// failed look-up makes an action do nothing. Main thread only, inside the
// logic update.
class LogicActions
{
public:
    // Where the game camera is: fleets nearer to it bring spawned ships
    // into the world at once.
    using CameraPosition = std::function<Vector4()>;

    static constexpr std::uint32_t kQuestMessageColour = 0xFF88FFFFu;
    static constexpr std::uint32_t kWarningMessageColour = 0xFF4444FFu;
    static constexpr std::int32_t kQuestMessage = 44;
    static constexpr float kQuestMessageSeconds = 5.0f;
    static constexpr std::int32_t kSalvagePool = 2;
    static constexpr std::int32_t kAmmunitionPool = 3;
    static constexpr std::int32_t kGameOverScreen = 9;
    // Ships spawned for a fleet nearer the camera than this join the world.
    static constexpr float kSpawnInWorldDistance = 3.0f;
    static constexpr std::int32_t kGoneFleetState = 11;
    // Move orders from this one on put the fleet at its goal at once.
    static constexpr std::int32_t kFirstJumpOrder = 4;
    // Enough to take any fleet's hit points.
    static constexpr float kFleetStrikeDamage = 1000000.0f;

    // The player may be null: its actions then do nothing.
    LogicActions(const LogicActionTargets& targets, LogicGameHost& game, Player* player, CameraPosition camera);

    void ExecuteLogicAction(LogicManager& logic, const LogicCommand& action);
    // Types 46 and 48 to 55: to fleet p0 and ship p1, each when found.
    void ExecuteShipOrder(const LogicCommand& action);

private:
    // Types 4 (beside ship p5) and 15 (at a point).
    void SpawnShip(const LogicCommand& action, bool besideShip);
    // Types 13 and 32.
    void PlacePickup(const LogicCommand& action, std::int32_t poolKind);
    void PlacePoolObject(const LogicCommand& action);
    void MoveFleet(const LogicCommand& action);
    void ChangeFleet(const LogicCommand& action);
    void DockAtCarrier(const LogicCommand& action);
    void ShowMessage(const LogicCommand& action);
    void AddQuest(const LogicCommand& action);
    void AddQuestObjectives(const LogicCommand& action);
    // Types 66 (destroyed) and 69 (its value as points) on the nearest
    // fleet of party p0 within f1 of (f2, f3).
    void StrikeNearestFleet(const LogicCommand& action);
    void ShowScreen(const LogicCommand& action);
    void ShowShipRange(const LogicCommand& action);
    void ChangeStorage(const LogicCommand& action);
    void ChangeDockingBay(const LogicCommand& action);
    void ChangeShip(const LogicCommand& action);
    void ChangePlayer(const LogicCommand& action);
    void RemoveShip(const LogicCommand& action);
    Ship* FindLivingShip(std::int32_t shipId) const;

    LogicActionTargets targets_;
    LogicGameHost& game_;
    Player* player_;
    CameraPosition camera_;
};
