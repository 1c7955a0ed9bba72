#pragma once

#include "game/world/ChaseCamera.h"
#include "game/world/KillRecorder.h"
#include "game/world/PlayerStats.h"
#include "game/world/Transform.h"

#include "core/Vector4.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DataWriter;
class ElementAttributes;
class GameEntity;
class Missile;
class PlayerHost;
class Ship;
class SpaceObject;
class Turret;
class WorldObjects;

// The person playing: the ship they fly and its target, their cash,
// points and kills, the steering assistance that levels their ship, turns
// it toward the target or back into the battle area, the camera's view
// mode, weapon selection with its lock-on cues, the hyperjump effects and
// the PLAYERSHIP and PLAYERSTATS save elements. Main thread only.
class Player final : public KillRecorder
{
public:
    enum SteeringMode : std::int32_t
    {
        kManualSteering = 0,
        kTurnToTarget = 1,
        kReturnToArea = 2
    };

    enum LockOnState : std::int32_t
    {
        kNotLocked = 0,
        kLocking = 1,
        kLocked = 2
    };

    // Gauges of the HUD quads, in order.
    enum HudQuad : std::int32_t
    {
        kAmmoGauge = 0,
        kGaugeBase = 1,
        kFrame = 2,
        kRightFrame = 3,
        kShieldGauge = 4,
        kHullGauge = 5,
        kEnergyGauge = 6,
        kAimingSight = 7,
        kAimPointer = 8,
        kHudQuadCount = 9
    };

    static constexpr std::int32_t kFreeFlightState = 5;
    static constexpr std::int32_t kApproachingDockState = 3;
    static constexpr std::int32_t kHyperspaceState = 13;
    static constexpr float kReturnDistance = 1500.0f;
    static constexpr float kBackInAreaDistance = 1480.0f;
    // The autopilot closes in on its target to this distance, slowing over
    // the braking distance before it, and stops to turn when the target is
    // farther off the nose than this cosine (45 degrees).
    static constexpr float kTurnStandOff = 30.0f;
    static constexpr float kTurnBrakingDistance = 100.0f;
    static constexpr float kTurnInPlaceCosine = 0.7f;
    // The least throttle of a turn toward a target off the nose: a fighter
    // turning at rest is the raiders' easiest mark.
    static constexpr float kTurningThrottle = 0.3f;
    static constexpr float kRadarBlinkSeconds = 2.0f;
    static constexpr float kWarningBlinkPeriod = 0.5f;
    static constexpr float kDefaultScannerRange = 30.0f;
    static constexpr float kMaxWeaponThrottle = 4.0f;
    static constexpr float kRumbleDamage = 21.0f;
    static constexpr float kSavedShipDistance = 350.0f;
    static constexpr std::int32_t kPilotVoice = 10;
    static constexpr std::int32_t kDefaultAimPointerQuad = 45;
    static constexpr std::int32_t kHitSound = 104;
    static constexpr std::int32_t kLockingSound = 114;
    static constexpr std::int32_t kLockedMissileSound = 115;
    static constexpr std::int32_t kLockedSound = 116;
    static constexpr std::int32_t kMissileWarningSound = 118;
    static constexpr std::int32_t kPointsMessage = 41;
    static constexpr std::int32_t kLossMessage = 42;
    static constexpr std::int32_t kLockedWeaponMessage = 84;
    // The autopilot's messages: engaged, off, Enter without a target to
    // turn to, and the turn back into the battle area, which Enter does not
    // interrupt.
    static constexpr std::int32_t kAutopilotEngagedMessage = 16;
    static constexpr std::int32_t kAutopilotOffMessage = 17;
    static constexpr std::int32_t kAutopilotNoTargetMessage = 18;
    static constexpr std::int32_t kReturningToAreaMessage = 19;
    static constexpr std::uint32_t kLossColour = 0xFF4444FFu;
    static constexpr float kDefaultHudDistance = 2.0f;
    static constexpr float kDefaultHudScale = 1.15f;
    static constexpr float kDefaultHudAlpha = 0.6f;
    static constexpr float kDefaultStereoSeparation = 0.5f;
    static constexpr const char* kHyperjumpLoopEffect = "Particles/hiperjumpLoop.prt";
    static constexpr const char* kHyperjumpEndEffect = "Particles/hiperjumpEnd.prt";

    // The host and the world outlive the player.
    Player(PlayerHost& host, WorldObjects& world);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Once per mission, before a ship is taken.
    void Setup();
    // The player flies the ship from now on; the world must list it.
    void TakeShip(Ship& ship);
    void Update(float seconds);
    // Cameras, effects and map position go; no ship is remembered.
    void Release();

    // 1 hides the ship; 2 and 3 show it while it lives.
    void SetViewMode(std::int32_t mode);
    std::int32_t GetViewMode() const { return viewMode_; }

    Vector4 GetShipPosition() const;
    Vector4 GetShipForward() const;
    Vector4 GetShipUp() const;
    // The selected fleet's position while that fleet is active, else the
    // point the jump order stored.
    Vector4 GetJumpTarget() const;
    void SetJumpTarget(const Vector4& point) { jumpPoint_ = point; }
    // The fleet picked on the map, kept by ID so a fleet removed meanwhile
    // is simply gone.
    void SelectFleet(std::optional<std::int32_t> fleetId) { selectedFleetId_ = fleetId; }
    std::optional<std::int32_t> GetSelectedFleetId() const { return selectedFleetId_; }
    bool IsInFreeFlight() const;
    bool CanUseWeapons() const;
    float GetScannerRange() const;

    void SetSteering(float pitch, float yaw, bool additive);
    void SetRollInput(float roll) { rollInput_ = roll; }
    // The autopilot on or off (Enter); the HUD says which, or why it stays
    // off.
    void ToggleTurnToTarget();
    std::int32_t GetSteeringMode() const { return steeringMode_; }
    float GetPitchInput() const { return pitchInput_; }
    float GetYawInput() const { return yawInput_; }
    float GetRollInput() const { return rollInput_; }
    float GetTurnRate() const { return turnRate_; }

    void StartHyperjumpEffects();
    void EndHyperjumpEffects();

    // KillRecorder
    void SetLastKillParty(std::int32_t party) override { stats_.SetLastKillParty(party); }
    bool IsPlayersShot(const SpaceObject* shooter) const override;
    void CountKill(const ShipParams& victim) override { AddKill(victim); }
    void AddPoints(std::int32_t points) override;

    void AddKill(const ShipParams& victim);
    // A hit on the player's ship: the red flash, the pad's rumble, a sound.
    void OnHit(float damage);
    // The salvage counted and its achievements earned.
    void AddSalvage();

    void SelectNextWeapon();
    // The fire key held this frame: an empty weapon that does not reload
    // gives way to the next, and the selected one fires in the ship's next
    // update.
    void PullTrigger();
    void ResetLock();
    // The aim assist has the target in its sights: an idle lock-on starts
    // locking, which the cues finish once the weapon's targeting time ran.
    void BeginLockOn();
    // While weapons may be used: the lock-on progress and its beeps.
    void UpdateLockOnCues(float seconds);
    std::int32_t GetLockOnState() const { return lockOnState_; }
    void SetLockOnState(std::int32_t state) { lockOnState_ = state; }
    bool IsLockedOn() const { return lockOnState_ == kLocked; }
    // The gauge (0 shield, 1 ammunition, 2 energy) flashes white a moment.
    void FlashGauge(std::int32_t gauge);
    // A homing missile the warning sounds for while its time runs.
    void SetIncomingMissile(Missile* missile) { incomingMissile_ = missile; }
    Missile* GetIncomingMissile() const { return incomingMissile_; }
    bool IsPadConnected() const;
    // The part the player aims at goes back to the hull.
    void ResetTargetedPart();

    // Offered for a respawn; nothing in the game calls it.
    void Respawn();

    void RecordCameraPlacement(float span);
    void ResetCameraPath();
    void ShiftCameraPath(const SpaceObject& object, float sign);
    void UpdateCamera(float seconds);
    ChaseCamera& GetCamera() { return camera_; }
    const ChaseCamera& GetCamera() const { return camera_; }

    // HUD options of the profile.
    void ResetHudOptions();
    float GetHudDistance() const { return hudDistance_; }
    void SetHudDistance(float value) { hudDistance_ = value; }
    float GetHudScale() const { return hudScale_; }
    void SetHudScale(float value) { hudScale_ = value; }
    float GetHudAlpha() const { return hudAlpha_; }
    void SetHudAlpha(float value) { hudAlpha_ = value; }
    float GetStereoSeparation() const { return stereoSeparation_; }
    void SetStereoSeparation(float value) { stereoSeparation_ = value; }

    // The save elements. Only a save (fullState) moves the flown ship back
    // into the battle area; a mission file leaves it where it starts. Values
    // no writer gives (negative counts, statistics indices below 1) are
    // passed over.
    void WritePlayerShip(DataWriter& writer) const;
    void ReadPlayerShip(ElementAttributes& attributes, bool fullState);
    void WriteStats(DataWriter& writer) const;
    void ReadStats(ElementAttributes& attributes);
    void ReadKill(ElementAttributes& attributes);

    Ship* GetShip() const { return ship_; }
    Ship* GetTarget() const { return target_; }
    // The autopilot turns to the new target; it ends when there is none,
    // and when the one it flew at has died, before its end was noticed.
    void SetTarget(Ship* target);
    // The ship is about to be deleted: a target that it was is dropped
    // with its lock. The ship flown is never deleted under the player.
    void ForgetShip(const Ship& gone);
    std::int32_t GetShipId() const { return shipId_; }
    std::int32_t GetCash() const { return cash_; }
    void SetCash(std::int32_t cash) { cash_ = cash; }
    std::int32_t GetPoints() const { return points_; }
    std::int32_t GetMapQuad() const { return mapQuad_; }
    const Transform& GetMapPosition() const { return mapPosition_; }
    // The hyperjump moves the player across the strategic map.
    void SetMapPosition(const Vector4& position) { mapPosition_.position = position; }
    std::int32_t GetHudQuad(HudQuad quad) const { return hudQuads_[quad]; }
    Turret* GetMainWeapon() const;
    float GetHitFlash() const { return hitFlash_; }
    float GetGaugeFlashTimer() const { return gaugeFlashTimer_; }
    std::int32_t GetGaugeFlashIndex() const { return gaugeFlashIndex_; }
    float GetWeaponNameTimer() const { return weaponNameTimer_; }
    float GetWarningBlink() const { return warningBlink_; }
    float GetRadarBlinkTimer() const { return radarBlinkTimer_; }
    float GetLockOnTimer() const { return lockOnTimer_; }
    const Vector4& GetAimPoint() const { return aimPoint_; }
    bool IsJumpAllowed() const { return jumpAllowed_; }
    void SetJumpAllowed(bool allowed) { jumpAllowed_ = allowed; }
    const GameEntity* GetHyperjumpLoopEffect() const { return hyperjumpLoop_.get(); }
    const GameEntity* GetHyperjumpEndEffect() const { return hyperjumpEnd_.get(); }
    PlayerStats& GetStats() { return stats_; }
    const PlayerStats& GetStats() const { return stats_; }
    // Set by the mission logic: the fire command does nothing meanwhile.
    bool IsFireLocked() const { return fireLocked_; }
    void SetFireLock(bool locked) { fireLocked_ = locked; }

    // The cockpit HUD flashes the sight with the lock-on beeps.
    float GetLockBeepTimer() const { return lockBeepTimer_; }

    // The flight commands' state: the number of the target's selected part
    // (0 the whole ship).
    std::int32_t GetTargetedPart() const { return targetedPart_; }
    void SetTargetedPart(std::int32_t number) { targetedPart_ = number; }

private:
    // A ship taken from a fleet leaves it, and the ship flown so far
    // takes its place there.
    void TakeFleetPlace(Ship& ship);
    void UpdateTimers(float seconds);
    void UpdateSteering(float seconds);
    // Every change in and out of the autopilot is said on the HUD.
    void SetSteeringMode(std::int32_t mode);
    // One of the autopilot's messages (0 none), in place of the one shown
    // before unless that one is kept.
    void ShowAutopilotMessage(std::int32_t message, bool keepShown = false);
    void UpdateTurnToTarget(float seconds);
    // The demanded throttle of the turn toward the target.
    float TurnToTargetThrottle(const Vector4& toTarget) const;
    // Where the autopilot points the nose: where the selected gun's shots
    // meet the target as it flies on, or the target itself for missiles
    // that home on their own.
    Vector4 TurnToTargetAimPoint() const;
    // The player's steering demands become the ship's for its next step.
    void HandInputsToShip();
    void AddLevellingRoll();
    void UpdateAimPoint();
    void UpdateEngineSound();
    void UpdateHyperjumpEffects();
    static void FollowCamera(GameEntity& effect, const Transform& camera);
    static float EngineSoundFraction(float throttle);

    PlayerHost& host_;
    WorldObjects& world_;
    ChaseCamera camera_;
    PlayerStats stats_;
    Ship* ship_ = nullptr;
    Ship* target_ = nullptr;
    Missile* incomingMissile_ = nullptr;
    std::unique_ptr<GameEntity> hyperjumpLoop_;
    std::unique_ptr<GameEntity> hyperjumpEnd_;
    Transform mapPosition_;
    Vector4 jumpPoint_ = {0.0f, 0.0f, 0.0f, 0.0f};
    std::optional<std::int32_t> selectedFleetId_;
    Vector4 aimPoint_ = {0.0f, 0.0f, 0.0f, 0.0f};
    std::array<std::int32_t, kHudQuadCount> hudQuads_ = {};
    float yawInput_ = 0.0f;
    float rollInput_ = 0.0f;
    float turnRate_ = 0.0f;
    float pitchInput_ = 0.0f;
    float hitFlash_ = 0.0f;
    float gaugeFlashTimer_ = 0.0f;
    std::int32_t gaugeFlashIndex_ = 0;
    std::int32_t cash_ = 0;
    std::int32_t points_ = 0;
    std::int32_t shipId_ = 0;
    std::int32_t steeringMode_ = kManualSteering;
    std::int32_t viewMode_ = ChaseCamera::kChase;
    bool jumpAllowed_ = false;
    float weaponNameTimer_ = 0.0f;
    float warningBlink_ = 0.0f;
    float radarBlinkTimer_ = 0.0f;
    float hudDistance_ = kDefaultHudDistance;
    float hudScale_ = kDefaultHudScale;
    float hudAlpha_ = kDefaultHudAlpha;
    float stereoSeparation_ = kDefaultStereoSeparation;
    std::int32_t lockOnState_ = kNotLocked;
    float lockOnTimer_ = 0.0f;
    float lockBeepTimer_ = 0.0f;
    std::int32_t mapQuad_ = 0;
    std::int32_t targetedPart_ = 0;
    bool fireLocked_ = false;
};
