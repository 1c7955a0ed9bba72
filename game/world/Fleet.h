#pragma once

#include "game/world/SavedShipInfo.h"

#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DataReader;
class DataWriter;
class ElementAttributes;
class FleetMapHost;
class Ship;
class WorldObjects;
struct SavedGameState;
struct ShipParams;

// A ship of the fleet not built yet: what its SHIP element gives.
using ShipPlacement = SavedShipInfo;

// A body of ships that lives on the strategic map as one point. Its ships
// exist only as placements until it comes near the player; then they are
// built from the mission's ship file (or the save) and brought into the
// world. The ship list refers to ships the registry owns. On the map it
// moves, fights other fleets as a whole (hit points against damage per
// second), hunts, retreats home for repairs and comes back wave after wave
// from its factory. Main thread only.
class Fleet
{
public:
    // What the errors call the missions' files, "Parameters/xpack<n>.bml",
    // which hold the fleets' ships.
    static constexpr const char* kMissionFileKind = "Mission file";
    enum State : std::int32_t
    {
        kIdle = 0,
        kMoving = 1,
        kPursuing = 2,
        kFighting = 3,
        kReturningHome = 5,
        kRepairing = 6,
        kHolding = 7,
        kArrived = 8,
        kInactive = 9,
        kLookingForHome = 10,
        kGone = 11
    };

    enum Order : std::int32_t
    {
        kNoOrder = 0,
        kMoveOrder = 1,
        kAttackOrder = 2,
        kHuntOrder = 3
    };

    static constexpr float kStartHuntRadius = 150.0f;
    // Map distances: a fleet has reached its target position within
    // kArrivalDistance and fights its target within kCombatDistance.
    static constexpr float kArrivalDistance = 1.0f;
    static constexpr float kCombatDistance = 2.0f;
    // An inactive time of this or more never runs out.
    static constexpr float kEndlessInactiveTime = 9000.0f;
    // Below this the inactive time has run out; it is also the shortest
    // wait for the next wave.
    static constexpr float kShortestWait = 0.1f;
    // Hit points regained at home per second, in units of the damage.
    static constexpr float kRepairRate = 5.0f;
    // A hunter with a home retreats below this part of its maximum.
    static constexpr float kRetreatFraction = 0.25f;
    // Hunters look for party 2 fleets with IDs from 100 on around the origin.
    static constexpr std::uint32_t kPreyPartyMask = 1u << 2;
    static constexpr std::int32_t kPreyIdFloor = 99;
    // A ship file or save holding more ships than this for one fleet is
    // not a sound file; the rest are not read.
    static constexpr std::size_t kMaxShips = 1024;

    explicit Fleet(std::int32_t id);
    ~Fleet();
    Fleet(const Fleet&) = delete;
    Fleet& operator=(const Fleet&) = delete;

    // The FLEET element: a save restores the saved state, a mission file
    // starts the fleet by the state rule.
    void Read(ElementAttributes& attributes, bool fromSave);
    void Write(DataWriter& writer) const;

    // Inactive while waiting, then pursuing a resolved target, else by the
    // order: holding for a hunt, moving for a move, idle otherwise.
    void ApplyStateRule();
    // False while waiting or gone; every search skips such fleets.
    bool IsActive() const { return state_ != kInactive && state_ != kGone; }

    void SetParty(std::int32_t party) { party_ = party; }
    // The current and the maximum speed.
    void SetSpeed(float speed);

    // Alive ships only.
    void AddShip(Ship& ship);
    void RemoveShip(std::int32_t shipId);
    void RemoveDeadShips();
    std::size_t GetShipCount() const { return ships_.size(); }
    std::size_t GetPlacementCount() const { return placements_.size(); }
    std::int32_t CountLivingShips() const;
    // With its ships loaded their records' reputation points, otherwise
    // the hit points, truncated.
    std::int32_t GetValue() const;

    // The fleet's SHIP elements as placements (placementsOnly) or as ships
    // in the registry. Nothing while the fleet waits or is gone, or when
    // what is asked for is there already.
    void LoadShips(bool placementsOnly);
    // Whether LoadShips would load anything now.
    bool WantsShips(bool placementsOnly) const;
    // How many more ships or placements the fleet takes (kMaxShips in all).
    std::size_t GetRoomForShips() const;
    // For loading the ships of many fleets from one reading of a save
    // (FleetManager::LoadShipsOf): the ship a saved SHIP element of this
    // fleet makes, not yet registered; null when its record is missing or
    // the world's surroundings are not set. JoinSavedShips then registers
    // them in turn, as LoadShips would have, and counts the ships as loaded.
    std::unique_ptr<Ship> MakeSavedShip(ElementAttributes& element) const;
    void JoinSavedShips(std::vector<std::unique_ptr<Ship>> ships);
    // The same for placements, which join at once while there is room.
    void TakeSavedPlacement(ElementAttributes& element) { TakeShipElement(element, true, true); }
    // Whether to go on; false stops the reading.
    using ShipElementTaker = std::function<bool(ElementAttributes& element)>;
    // Every SHIP element of the saved game state, or of the document the
    // reader stands in, in turn.
    static void ForEachSavedShipElement(const SavedGameState& saved, const ShipElementTaker& take);
    static void ForEachShipElement(DataReader& reader, const ShipElementTaker& take);
    // Ships carried in or towed by a registered ship go back there.
    void DockHangarShips();
    // One step of bringing the fleet in: the next ship's models are asked
    // for, then the ship is built once they have loaded. True when there is
    // nothing more to do.
    bool SpawnNextShip();
    // Every ship to its spawn point, shown and in the world's master list.
    void EnterWorld(WorldObjects& world);
    // The world was cleared: the dead ships go, and the speed follows the
    // engines of those left.
    void LeaveWorld();
    // Whether a ship's record (placements) or ship ID (ships) lies in
    // [low, high]; placements are loaded first when there is neither.
    bool HasShipInRange(std::int32_t low, std::int32_t high);
    // The models of every ship type of the fleet, for the mission logic.
    void PreloadShipModels();

    // Behaviour on the strategic map.
    // The same AI order for every ship of the fleet.
    void SetOrder(const Vector4& point, std::int32_t order, Ship* ship, float value);
    // A new order toward the point, or toward the target fleet's position
    // (the origin when it is missing); order 0 just stops.
    void MoveTo(const Vector4& point, std::int32_t order, std::int32_t targetFleetId);
    void ResetState() { ApplyStateRule(); }
    // True when the hit points are gone; the fleet counts as attacked.
    bool ApplyDamage(float amount);
    // The maximum speed, slowed by the most damaged engines of its ships.
    void UpdateSpeed();
    // One frame of the fleet's state machine.
    void Update(float seconds, FleetMapHost& host);
    // A scan tick: a fleet the player does not fight shows itself and
    // reveals what lies in its scanner range.
    void Scan();
    // Gone, unless its factory sends the next wave after the production time.
    void OnDestroyed();
    bool IsHostileToPlayer() const;

    std::int32_t GetId() const { return id_; }
    std::int32_t GetState() const { return state_; }
    void SetState(std::int32_t state) { state_ = state; }
    std::int32_t GetOrder() const { return order_; }
    std::int32_t GetParty() const { return party_; }
    const Vector4& GetPosition() const { return position_; }
    void SetPosition(const Vector4& position) { position_ = position; }
    const Vector4& GetTargetPosition() const { return targetPosition_; }
    std::int32_t GetTargetFleetId() const { return targetFleetId_; }
    Fleet* GetTargetFleet() const { return targetFleet_; }
    std::int32_t GetHomeFleetId() const { return homeFleetId_; }
    float GetHitPoints() const { return hitPoints_; }
    void SetHitPoints(float hitPoints) { hitPoints_ = hitPoints; }
    float GetMaxHitPoints() const { return maxHitPoints_; }
    float GetDamage() const { return damage_; }
    float GetScannerRange() const { return scannerRange_; }
    float GetHuntRadius() const { return huntRadius_; }
    float GetVisibility() const { return visibility_; }
    void SetVisibility(float visibility) { visibility_ = visibility; }
    bool IsInWorld() const { return inWorld_; }
    bool IsAttacked() const { return attacked_; }
    bool IsLocked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    float GetInactiveTime() const { return inactiveTime_; }
    void SetInactiveTime(float seconds) { inactiveTime_ = seconds; }
    float GetSpeed() const { return speed_; }
    float GetMaxSpeed() const { return maxSpeed_; }
    std::int32_t GetFactoryFleetId() const { return factoryFleetId_; }
    float GetProductionTime() const { return productionTime_; }
    float GetProductionTimeDecrement() const { return productionTimeDecrement_; }
    std::int32_t GetWaves() const { return waves_; }
    std::int32_t GetShipFileNumber() const { return shipFileNumber_; }
    std::int32_t GetTier() const { return tier_; }
    std::int32_t GetRadioType() const { return radioType_; }
    bool AreShipsLoaded() const { return shipsLoaded_; }
    std::int32_t GetMapQuadId() const { return mapQuadId_; }
    // What the mission logic changes of a fleet.
    void SetMapQuadId(std::int32_t quadId) { mapQuadId_ = quadId; }
    void SetHuntRadius(float radius) { huntRadius_ = radius; }
    void SetScannerRange(float range) { scannerRange_ = range; }
    // A fleet that goes away is no longer pursued.
    void ForgetTargetFleet(const Fleet& fleet);
    const std::vector<Ship*>& GetShips() const { return ships_; }
    const std::vector<ShipPlacement>& GetPlacements() const { return placements_; }

private:
    // A SHIP element of the fleet's save or ship file as a placement or a
    // registered ship; false once the fleet is full.
    bool TakeShipElement(ElementAttributes& element, bool placementsOnly, bool fromSave);
    // Null when the world's surroundings are not set.
    std::unique_ptr<Ship> MakeShip(const ShipPlacement& placement, const ShipParams& params, ElementAttributes* saved,
                                   bool fromSave) const;
    // Registers the ship and, while it lives, counts it as the fleet's.
    Ship& JoinShip(std::unique_ptr<Ship> ship);
    Ship* BuildShip(const ShipPlacement& placement, const ShipParams& params, ElementAttributes* saved, bool fromSave);
    // The model files a ship of the record is shown with.
    static std::vector<const char*> CollectModelNames(const ShipParams& params);

    void RunOrder(float seconds, FleetMapHost& host);
    void Move(float seconds, FleetMapHost& host);
    // Toward the target position by the speed, or arrived within
    // kArrivalDistance of it.
    void StepTowardTarget(float seconds, FleetMapHost& host);
    void ArriveAt(FleetMapHost& host);
    void Attack(float seconds, FleetMapHost& host);
    void Hunt(float seconds, FleetMapHost& host);
    void FightPrey(float seconds);
    void LookForHome();
    // One of radio type 1's messages, spoken as this fleet's type has it.
    void Broadcast(std::int32_t firstTypeMessage) const;
    void Repair(float seconds);
    void LookForPrey();
    void CountDownInactivity(float seconds);
    // The target fleet found again by its ID, so a later-defined or
    // removed fleet is never held on to.
    Fleet* ResolveTarget();
    void SetTarget(Fleet* target);
    // Drops the target and frees it for other hunters.
    void ReleaseTarget();

    Vector4 targetPosition_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 position_ = {0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t order_ = kNoOrder;
    std::int32_t state_ = kIdle;
    std::int32_t party_ = 0;
    std::int32_t targetFleetId_ = 0;
    std::int32_t homeFleetId_ = 0;
    Fleet* targetFleet_ = nullptr;
    float hitPoints_ = 0.0f;
    float maxHitPoints_ = 0.0f;
    float damage_ = 0.0f;
    float scannerRange_ = 0.0f;
    float huntRadius_ = kStartHuntRadius;
    float visibility_ = 0.0f;
    bool inWorld_ = false;
    bool attacked_ = false;
    bool locked_ = false;
    std::int32_t id_ = 0;
    std::vector<Ship*> ships_;
    std::vector<ShipPlacement> placements_;
    // Placements spawned without a living ship to show for it.
    std::size_t lostSpawns_ = 0;
    float inactiveTime_ = 0.0f;
    float speed_ = 0.0f;
    float maxSpeed_ = 0.0f;
    std::int32_t factoryFleetId_ = 0;
    float productionTime_ = 0.0f;
    float productionTimeDecrement_ = 0.0f;
    std::int32_t waves_ = 1;
    std::int32_t shipFileNumber_ = 1;
    std::int32_t tier_ = 0;
    std::int32_t radioType_ = 0;
    bool shipsLoaded_ = false;
    std::int32_t mapQuadId_ = 0;
};
