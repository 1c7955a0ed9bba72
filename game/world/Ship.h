#pragma once

#include "game/world/CombatShip.h"
#include "game/world/DockingBay.h"
#include "game/world/DockingGlide.h"
#include "game/world/EngineOwner.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PickupCollector.h"
#include "game/world/SpaceObject.h"
#include "game/world/TurretOwner.h"

#include "core/Vector4.h"
#include "core/WString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CachedEffect;
class DataWriter;
class EffectPool;
class EffectPools;
class ElementAttributes;
class FlareLauncher;
class GameEntity;
class HudMessageSink;
class RadioSink;
class Player;
class Shield;
class ShipEngines;
class Turret;
class TurretWorld;
class WorldSoundPlayer;

// What every ship's components are built against: the world its turrets
// search and the effects and sounds its engines use. All outlive the ships.
struct ShipSurroundings
{
    TurretWorld& world;
    WorldSoundPlayer& sounds;
    EffectPools& effects;
    EffectPool& explosions;
};

// A fighter, bomber, carrier, station or the player's own craft, built from
// its SHIP record: it owns its shield, flare launcher, engines, turrets,
// docking bay, interior and name plate, tows ships on ropes, answers which
// of its parts a shooter aims at, moves energy between shield, engines and
// main gun, animates its model, and writes itself as a SHIP element. Main
// thread only.
// The ship's systems that hold energy, in the order they give it.
enum class PowerSystem
{
    kEngines,
    kShield,
    kWeapons
};

class Ship : public SpaceObject,
             public CombatShip,
             public EngineOwner,
             public TurretOwner,
             public BayOccupant,
             public PickupCollector
{
public:
    enum TargetedPartKind : std::int32_t
    {
        kHull = 0,
        kEnginePart = 1,
        kTurret = 2
    };

    enum HangarDoorState : std::int32_t
    {
        kDoorsClosed = 0,
        kDoorsOpening = 1,
        kDoorsOpen = 2,
        kDoorsClosing = 3
    };

    // AI states the model animation folds its two-way pose back in.
    static constexpr std::int32_t kDockingState = 3;
    static constexpr std::int32_t kJumpStartState = 12;
    static constexpr std::int32_t kJumpState = 13;

    static constexpr int kMaxSavedCannons = 8;
    static constexpr int kMaxSavedEngineParts = 10;
    static constexpr float kAnimationFramesPerSecond = 30.0f;
    static constexpr float kDoorFramesPerSecond = 5.0f;
    static constexpr float kEnergyUnit = 25.0f;
    static constexpr float kSpawnRadius = 1200.0f;
    // How near the AI's go-to and separation states come, until a state
    // sets its own.
    static constexpr float kStartAiDistance = 50.0f;
    static constexpr std::int32_t kNewBaySalvagePrice = 10000;
    static constexpr float kNewBayUpgradePrice = 1.0f;
    // Parts farther from the asked point than this are never the nearest.
    static constexpr float kPartSearchDistance = 100000.0f;

    // The record outlives the ship. saved is a SHIP element to restore the
    // ship's state from, or null for a new ship; yaw and pitch are degrees.
    Ship(const ShipSurroundings& surroundings, const Vector4& position, std::int32_t shipId, const ShipParams& params,
         std::int32_t party, float yawDegrees, float pitchDegrees, ElementAttributes* saved);
    ~Ship() override;

    // The texts GetTargetedPartName gives for any engine part and any
    // turret, translated once by the game.
    static void SetPartNames(const WString& engineName, const WString& cannonName);

    bool IsShip() const override { return true; }
    void SetPosition(const Vector4& position) override;
    // Counts the collision cooldown down; a dying ship only dies on. A
    // living one regenerates, runs its engines, animation, turrets,
    // targeting, zone rules, hangar launches, AI state and flight step.
    void Update(float seconds) override;
    bool BlocksCamera() const override;
    float GetRadius() const override;
    void Show() override;
    void Hide() override;
    float GetHitPointFraction() const override;
    float GetShieldFraction() const override;
    std::int32_t GetCursorId() const override;
    Vector4 GetAimPoint() const override;
    Vector4 GetDockingPoint() const override;

    // CombatShip
    std::int32_t GetParty() const override { return party_; }
    float GetTargetedPartHitPoints() const override;
    float GetShieldHitPoints() const override { return GetShieldPower(); }
    const ShipParams& GetShipParams() const override { return params_; }
    // Ships off the player's side answer with a flare; the player's own
    // ship warns the player.
    void OnMissileLaunched(Missile& missile) override;

    // EngineOwner
    TurnRates GetTurnRates() const override { return turnRates_; }
    bool IsPlayerSide() const override { return party_ == 0; }
    // The record's drop item, when the pool has one left, joins the
    // world's special objects at the entity.
    void DropItem(const GameEntity& at) override;

    // TurretOwner
    const GameEntity* GetHullEntity() const override { return GetEntity(); }
    // Set by the player for its own ship; party 0 alone does not make one.
    bool IsPlayerShip() const override { return playerShip_; }
    void SetPlayerShip(bool playerShip) { playerShip_ = playerShip; }

    // BayOccupant
    std::int32_t GetAiState() const override { return aiState_; }
    // Only a docked ship rides in its place; one gliding in or backing out
    // flies on its own.
    void FollowParkingPlace(const DockingBay& bay, std::int32_t place) override;
    void SetAiState(std::int32_t state) { aiState_ = state; }

    // PickupCollector
    Vector4 GetCollectorPosition() const override;
    float GetPickupRange() const override { return pickupRange_; }
    // A non-zero amount changes the storage, which stays at 0 or more; 0
    // is one salvage unit the player collected.
    void AddStorage(std::int32_t amount) override;
    // Full magazines and flares.
    void RefillAmmunition() override;

    // Full hull hit points.
    void RestoreHitPoints();

    // Components.
    // A turret of the cannon record on the next turret's slot; null when
    // the record is missing. hitPoints -1 gives the record's.
    Turret* AddCannon(std::int32_t cannonId, float hitPoints);
    // A whole new turret of the record in the place of turret index.
    void ReplaceCannon(std::int32_t index, std::int32_t cannonId);
    void SetEngines(std::int32_t enginesId);
    void SetFlareCannon(std::int32_t flareCannonId);
    void SetParty(std::int32_t party);
    // Every part follows the entity's position and axes.
    void SyncParts();
    void SetTransform(const Vector4& position, const Vector4& forward, const Vector4& up);
    void PlaceAtSpawnPoint();
    void AttachTowed(Ship& ship);
    void UpdateTowedShips();
    // The ship leaves the ropes; those behind close up at the next sync.
    void DetachTowed(Ship& ship);
    void ReleaseTowed();
    // The launched fighters leave the world: those still alive count as
    // on board again.
    void RemoveLaunchedShips();
    void AddLaunchedShip(Ship& ship) { launchedShips_.push_back(&ship); }
    // The other ship is about to be deleted: this one stops aiming at it,
    // docking with it, counting it as launched, touching it and keeping a
    // bay place for it. Ropes are the deleted ship's own to cut.
    void ForgetShip(const Ship& gone);
    void OpenHangarDoors();
    void CloseHangarDoors();

    // Shield, engines and record.
    Shield* GetShield() const { return shield_.get(); }
    std::int32_t GetShieldId() const;
    float GetShieldPower() const;
    ShipEngines* GetEngines() const { return engines_.get(); }
    float GetEngineSpeed() const;
    float GetThrottle() const;
    // The fraction of living engine parts; 1 without engines.
    float GetEngineHealth() const;
    float GetEnginePowerFraction() const;
    std::int32_t GetEnginesId() const;
    void SetThrottle(float value);
    void SetReverse(float value);
    void ToggleBoost();
    const ShipParams& GetParams() const { return params_; }
    bool CanDock() const;
    // -1 is never a record's.
    std::int32_t GetClass() const;
    // The world targets only ships with a display name.
    bool HasName() const;
    std::int32_t GetStorageCapacity() const;
    std::int32_t GetCollectSoundId() const;
    float GetDockDistance() const { return dockDistance_; }
    std::int32_t GetFlareCount() const;
    FlareLauncher* GetFlareLauncher() const { return flareLauncher_.get(); }
    // 0 outside the turrets.
    std::int32_t GetTurretCannonId(std::int32_t index) const;
    // A negative index asks for the main turret's.
    std::int32_t GetCannonAmmo(std::int32_t index) const;
    std::int32_t CountLivingTurrets() const;
    const std::vector<std::unique_ptr<Turret>>& GetTurrets() const { return turrets_; }
    Turret* GetMainTurret() const { return mainTurret_; }
    void SetMainTurret(Turret* turret) { mainTurret_ = turret; }
    bool MainTurretHasTargetPicture() const;
    void PlaceTurrets();
    Vector4 GetPointAhead(float seconds) const;

    // Part targeting: engine parts first, then turrets, counted among the
    // living (and for turrets the vulnerable) ones from 1; 0 is the hull.
    std::int32_t CountTargetableParts() const;
    bool HasTargetableParts() const { return CountTargetableParts() > 0; }
    void SelectTargetedPart(std::int32_t number);
    // The number of the part nearest to the point; 0 without any.
    std::int32_t NearestTargetablePart(const Vector4& point) const;
    std::int32_t GetTargetedPartArmor() const;
    WString GetTargetedPartName(bool partName) const;
    std::int32_t GetTargetedPartKind() const { return targetedPartKind_; }
    std::int32_t GetTargetedPartIndex() const { return targetedPartIndex_; }

    // Energy moved to the system in units of 25 from each other system
    // that has some, what the receiver cannot take going back; nothing
    // while the receiver is full.
    void TransferPower(PowerSystem receiver);

    // Saving.
    void WriteState(DataWriter& writer) const;
    // The target's ship ID kept aside, every turret's target dropped; and
    // found again through the registry.
    void StoreTargetId();
    void RestoreTargetId();
    // A ship restored from a save goes on attacking the ship it attacked
    // when the save was made (the caller finds it by GetSavedTargetId), when
    // that ship is still there.
    void ResumeSavedAttack(Ship* savedTarget);

    // The AI's attack run: the aim point on the target (or ahead of the ship
    // without one), with the fire held for this frame.
    void AimAtTarget();
    // The player's fire key, held this frame: the selected turret fires at
    // the aim point the aim assistance keeps, in the next turret update.
    void SetFireHeld(bool held) { fireHeld_ = held; }

    // Damage, destruction and repair.
    // The on-screen messages of the weak area, the hangar doors and
    // salvage; null while there is no list.
    static void SetHudMessages(HudMessageSink* messages);
    static HudMessageSink* GetHudMessages();
    // Where the ships' radio messages go; silent while null.
    static void SetRadio(RadioSink* radio);
    static RadioSink* GetRadio();
    static void Radio(std::int32_t message, std::int32_t voice);
    // Shield, parts, armour and hull in turn. True when the hit did not
    // reach the hull (shield held, armour stopped it, ship removed); false
    // otherwise, also for a dead ship and a hit that killed.
    bool ApplyDamage(const Vector4& hitPoint, float damage, bool fromPlayer, bool againstArmour) override;
    // Starts dying: the drift, and the explosion following the ship.
    void Destroy();
    // Drifts and rolls until the death timer runs out, then the final
    // explosion, the drop and the debris; the ship is removed.
    void UpdateDying(float seconds);
    // Whether the point lies in the box about the weak area, in model units.
    bool WeakAreaHit(const Vector4& point) const;
    // Pushes the ship out of what it ran into; the player's side slows
    // down or, faster, both sides take collision damage.
    void CheckCollision();
    // Full hull, power, flares and magazines: the ship docked.
    void Repair();
    float GetDeathTimer() const { return deathTimer_; }
    float GetDeathSpeed() const { return deathSpeed_; }
    CachedEffect* GetDeathExplosion() const { return deathExplosion_; }
    float GetCollisionCooldown() const { return collisionCooldown_; }

    // Plain state of the flight and fleets.
    Ship* GetTarget() const { return target_; }
    void SetTarget(Ship* target) { target_ = target; }
    Ship* GetCarrier() const { return carrier_; }
    void SetCarrier(Ship* carrier) { carrier_ = carrier; }
    Ship* GetTowCarrier() const { return towCarrier_; }
    const std::vector<Ship*>& GetTowedShips() const { return towedShips_; }
    const std::vector<Ship*>& GetLaunchedShips() const { return launchedShips_; }
    DockingBay* GetDockingBay() const { return dockingBay_.get(); }
    const GameEntity* GetInterior() const { return interior_.get(); }
    const GameEntity* GetNamePlate() const { return namePlate_.get(); }
    const std::vector<std::unique_ptr<GameEntity>>& GetRopeModels() const { return ropeModels_; }
    std::int32_t GetPartyMask() const { return partyMask_; }
    std::int32_t GetTierId() const { return tierId_; }
    void SetTierId(std::int32_t tierId) { tierId_ = tierId; }
    std::int32_t GetPilotVoiceId() const { return pilotVoiceId_; }
    void SetPilotVoiceId(std::int32_t voiceId) { pilotVoiceId_ = voiceId; }
    std::int32_t GetTactic() const { return tactic_; }
    void SetTactic(std::int32_t tactic) { tactic_ = tactic; }
    std::int32_t GetShipsOnBoard() const { return shipsOnBoard_; }
    void SetShipsOnBoard(std::int32_t count) { shipsOnBoard_ = count; }
    std::int32_t GetStorage() const { return storage_; }
    std::int32_t GetScannerId() const { return scannerId_; }
    // An upgrade puts a better scanner in.
    void SetScannerId(std::int32_t scannerId) { scannerId_ = scannerId; }
    std::int32_t GetDockedAtId() const { return dockedAtId_; }
    void SetDockedAtId(std::int32_t shipId) { dockedAtId_ = shipId; }
    std::int32_t GetSelectedWeapon() const { return selectedWeapon_; }
    void SetSelectedWeapon(std::int32_t index) { selectedWeapon_ = index; }
    std::int32_t GetSavedTargetId() const { return savedTargetId_; }
    std::int32_t GetHangarDoorState() const { return hangarDoorState_; }
    float GetAnimationFrame() const { return animationFrame_; }
    bool HasWeakArea() const { return hasWeakArea_; }
    const Vector4& GetWeakAreaOffset() const { return weakAreaOffset_; }
    const Vector4& GetWeakAreaPosition() const { return weakAreaPosition_; }
    const Vector4& GetSpawnPoint() const { return spawnPoint_; }
    void SetSpawnPoint(const Vector4& point) { spawnPoint_ = point; }
    const Vector4& GetAiPoint() const { return aiPoint_; }
    bool IsFireHeld() const { return fireHeld_; }
    float GetAiDistance() const { return aiDistance_; }
    bool WasHitThisFrame() const { return hitThisFrame_; }

    // Player: a wreck taken back into the fight.
    void Revive(float hitPoints) { SetHitPoints(hitPoints); }
    // Flight, orders and AI.
    enum AiState : std::int32_t
    {
        kIdleState = 0,
        kDockedState = 2,
        kUndockingState = 4,
        kFreeFlightState = 5,
        kGoToPointState = 6,
        kApproachShipState = 7,
        kLeavePointState = 8,
        kFleeState = 9,
        kAttackState = 10,
        kEvadeState = 11,
        kStraightFlightState = 15
    };
    enum Order : std::int32_t
    {
        kOrderStop = 0,
        kOrderFreeFlight = 1,
        kOrderGoToPoint = 2,
        kOrderDock = 3,
        kOrderAttack = 4,
        kOrderDockAtOnce = 5,
        kOrderUndock = 6,
        kOrderHyperjump = 7,
        kOrderStraightFlight = 8,
        kOrderEvade = 9,
        kOrderFlee = 10
    };
    enum AimAssist : std::int32_t
    {
        kAimAssistNone = 0,
        kAimAssistAiming = 1,
        kAimAssistLocked = 2
    };
    // Each sub-step of the flight moves at most about this far per unit of
    // speed, so fast ships do not pass through what they meet.
    static constexpr float kSubStepSpeed = 15.0f;
    static constexpr std::int32_t kLaunchedShipId = 1234567;

    // Gives the order; ship is its target or carrier, value its throttle or
    // distance. Every order restarts the targeting.
    void SetOrder(const Vector4& point, std::int32_t order, Ship* ship, float value);
    void Stop();
    void SetFreeFlight(float throttle);
    void Flee(Ship& ship);
    void Evade();
    void Undock();
    // Parks in a free slot of the carrier's bay at once; nothing without one.
    void Dock(Ship& carrier);
    void SteerToward(const Vector4& point);
    void SteerAway(const Vector4& point);
    // The pitch and yaw inputs that turn the nose along direction; a
    // direction behind gives full inputs.
    void SolveSteering(const Vector4& direction, float& pitch, float& yaw) const;
    // The pitch and yaw inputs that keep the nose on something seen along
    // now and along next at the end of the coming frame of seconds: the
    // turn follows its motion and closes the rest of the angle without
    // swinging past it, however long the frame; one behind gives full
    // inputs.
    void SolveTrackingTurn(const Vector4& now, const Vector4& next, float seconds, float& pitch, float& yaw) const;
    // Nothing of the world lies on the next steps ahead, four radii apart.
    bool PathClear(std::int32_t steps) const;
    Ship* FindNearestEnemy();
    // The same among the enemies of the class alone.
    Ship* FindNearestEnemyOfClass(std::int32_t shipClass);
    // Fires the turrets at the AI point, then runs them.
    virtual void UpdateTurrets(float seconds);
    void Fly(float seconds);
    // Rolls by roll radians, then moves distance ahead in one step, pushed
    // out of what it runs into, and places the parts.
    void MoveBy(float distance, float roll);
    static std::int32_t CountFlightSubSteps(float speed);
    // The game's hyperjump step brings the jumped ship back.
    void EndHyperjump();
    void UpdateAimAssist();
    void UpdateHangarLaunch(float seconds);
    // One state for the player's aim assistance, shared by the whole game.
    static std::int32_t GetAimAssistState();
    // The player's option to aim at the target's lead point.
    static void SetAutoTargeting(bool enabled);
    void SetTurnRates(const TurnRates& rates) { turnRates_ = rates; }
    void SetSteeringInputs(float pitch, float yaw, float roll);
    float GetPitchInput() const { return pitchInput_; }
    float GetYawInput() const { return yawInput_; }
    std::int32_t GetAiSubState() const { return aiSubState_; }
    float GetAiTimer() const { return aiTimer_; }
    float GetRetargetTimer() const { return retargetTimer_; }
    const Vector4& GetJumpDirection() const { return jumpDirection_; }
    const DockingGlide& GetDockingGlide() const { return dockingGlide_; }
    // Docking, as the mission logic asks about it: true while the ship is
    // in state 2 with the carrier of that ship ID.
    bool IsDockingWith(std::int32_t carrierShipId) const;

private:
    // A cannon slot's place on the hull, in model space.
    struct CannonMount
    {
        Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
        Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
        Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    };

    void BuildShield(ElementAttributes* saved);
    void BuildFlareLauncher(ElementAttributes* saved);
    void BuildEntity(const Vector4& position, float yawDegrees, float pitchDegrees);
    std::unique_ptr<GameEntity> BuildFollowingModel(const char* mesh) const;
    void BuildDockingBay();
    void BuildEngines(ElementAttributes* saved);
    void MakeEngines(EnginesParams& record, std::span<const float> savedHitPoints);
    void ReadCannonMounts();
    void ReadWeakArea();
    void BuildTurrets(ElementAttributes* saved);
    void RestoreState(ElementAttributes& saved);
    // The slot turret index stands on: the index-th slot the record arms,
    // past those the slot of the same number.
    std::int32_t SlotOfTurret(std::size_t index) const;
    std::unique_ptr<Turret> MakeTurret(std::int32_t slot, std::int32_t cannonId, float hitPoints);
    const CannonMount& MountOf(std::int32_t slot) const;
    static void Follow(GameEntity& model, const GameEntity& leader);

    // The targeted part's engine part or turret; null for the hull or a
    // part that is gone.
    const Turret* GetTargetedTurret() const;
    bool IsEnginePartTargeted() const;
    static bool IsTargetable(const Turret& turret);
    bool MainTurretHasEnergy() const;
    // Whether the system is there and not yet full.
    bool CanTakePower(PowerSystem system) const;
    // Up to one unit of the system's energy, taken from it; 0 when it has
    // none to give.
    float DrawPower(PowerSystem system);
    // What the system could not take back.
    float FeedPower(PowerSystem system, float amount);

    // Damage, destruction and repair.
    // The open weak area has none.
    std::int32_t ArmourAgainst(const Vector4& hitPoint);
    // Turrets and engine parts take the hit without lessening it.
    void DamageParts(const Vector4& hitPoint, float damage, bool fromPlayer);
    void FinishDying();
    void ScatterDebris();
    // The player of the world while this is the ship it flies; it hears of
    // the ship's hits, salvage, incoming missiles and death.
    Player* GetFlyingPlayer() const;
    // Adds the message unless it is on screen already.
    static void ShowMessage(std::int32_t number, float duration);
    static void RemoveMessage(std::int32_t number);
    // The radio messages of the ship's pilot (or the mission target's
    // broadcasts) as its shield, hull or life give way.
    void SayShieldHit() const;
    void SayHullHit() const;
    void SayDying() const;

    void UpdateAnimation(float seconds);
    bool FoldsAnimation() const;
    void UpdateHangarDoors(float seconds);

    ShipSurroundings surroundings_;
    const ShipParams& params_;
    std::unique_ptr<ShipEngines> engines_;
    Ship* carrier_ = nullptr;
    Ship* target_ = nullptr;
    std::unique_ptr<DockingBay> dockingBay_;
    std::unique_ptr<FlareLauncher> flareLauncher_;
    std::vector<std::unique_ptr<Turret>> turrets_;
    std::vector<Ship*> launchedShips_;
    std::vector<Ship*> towedShips_;
    Ship* towCarrier_ = nullptr;
    Turret* mainTurret_ = nullptr;
    std::array<CannonMount, ShipParams::kCannonSlots> cannonMounts_;
    Vector4 aiPoint_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 spawnPoint_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 weakAreaOffset_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 weakAreaPosition_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 weakAreaScaledOffset_ = {0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<GameEntity> interior_;
    std::unique_ptr<GameEntity> namePlate_;
    std::unique_ptr<Shield> shield_;
    std::vector<std::unique_ptr<GameEntity>> ropeModels_;
    TurnRates turnRates_;
    std::int32_t storage_ = 0;
    std::int32_t scannerId_ = 0;
    float animationFrame_ = 0.0f;
    float aiDistance_ = 0.0f;
    std::int32_t pilotVoiceId_ = 0;
    std::int32_t targetedPartKind_ = kHull;
    std::int32_t targetedPartIndex_ = 0;
    bool hasWeakArea_ = false;
    float dockDistance_ = 0.0f;
    std::int32_t tierId_ = 0;
    std::int32_t shipsOnBoard_ = 0;
    std::int32_t party_ = 0;
    std::int32_t partyMask_ = 1;
    std::int32_t tactic_ = 0;
    std::int32_t selectedWeapon_ = 0;
    // The turrets fire in this frame's update, which lets go of it again.
    bool fireHeld_ = false;
    bool playerShip_ = false;
    float pickupRange_ = 0.0f;
    std::int32_t savedTargetId_ = 0;
    std::int32_t hangarDoorState_ = kDoorsClosed;
    bool hitThisFrame_ = false;
    std::int32_t dockedAtId_ = 0;
    std::int32_t aiState_ = 0;

    // Damage, destruction and repair.
    CachedEffect* deathExplosion_ = nullptr;
    float deathTimer_ = 0.0f;
    float deathSpeed_ = 0.0f;
    float collisionCooldown_ = 0.0f;
    // Flight, orders and AI.
    void EnterState(std::int32_t state);
    // Picks targets for fighting ships; true when one was just engaged.
    bool UpdateTargeting(float seconds);
    void ApplyZoneRules();
    void RunAiState(float seconds);
    void UpdateAttack();
    void UpdateEvade(float seconds);
    void UpdateDockingApproach(float seconds);
    void ReachSlot(const DockingGlide::Pose& slot);
    void UpdateHyperjump();
    void AbortJump();
    bool FacesJumpDirection();
    void LaunchSquadron();
    void LaunchFighter(const ShipParams& record);
    void InitDamping();
    // Turns the rates toward the inputs, which are used up.
    void Turn(float seconds);
    Ship* GetPlayersShip() const;
    static bool IsGone(const Ship* ship) { return ship == nullptr || ship->IsRemoved(); }

    std::int32_t aiSubState_ = 0;
    float aiTimer_ = 0.0f;
    float retargetTimer_ = 0.0f;
    Vector4 jumpDirection_ = {0.0f, 0.0f, 1.0f, 0.0f};
    float pitchInput_ = 0.0f;
    float yawInput_ = 0.0f;
    float rollInput_ = 0.0f;
    std::array<float, 3> rates_ = {};
    std::array<float, 3> dampTimes_ = {};
    DockingGlide dockingGlide_;
};
