#pragma once

#include "core/Vector4.h"

#include <cstdint>
#include <memory>

class CachedEffect;
class GameEntity;
class SpaceObject;
class TurretOwner;
class TurretWorld;
struct CannonParams;
struct MissileParams;

// One cannon slot of a ship or station, built from a CANNON record: up to
// five entities on the hull (turret, base, barrel, and once destroyed an
// effect and a wreck), turning and elevating toward its target within its
// limits, leading its aim, and firing in bursts or salvoes with a cadence
// and a magazine that reloads. Main thread only.
class Turret
{
public:
    static constexpr int kBarrelEnds = 4;
    // A yaw limit of this or more lets the turret turn all the way round.
    static constexpr float kUnlimitedYaw = 3.1415927f;
    // How long an autonomous turret rests after a search found nothing.
    static constexpr float kRestSeconds = 0.5f;
    // Pad players hit within this many times the record's accuracy.
    static constexpr float kPadAccuracyFactor = 1.5f;

    // The world outlives the turret.
    explicit Turret(TurretWorld& world);
    ~Turret();
    Turret(const Turret&) = delete;
    Turret& operator=(const Turret&) = delete;

    // The mount is in the owner's model space; the yaw limit is in radians.
    // A negative hitPoints takes the record's; exactly 0 leaves the turret
    // a wreck. Writes the projectile's reach into the record as its range,
    // shared by every turret of the record. Owner and record outlive the
    // turret; an owner that is a space object is its projectiles' shooter.
    void Init(const Vector4& mountPosition, const Vector4& mountForward, const Vector4& mountUp,
              TurretOwner& owner, CannonParams& params, float yawLimit, float hitPoints);
    // Puts the entities on the ship at its place and axes.
    void UpdatePlacement(const Vector4& shipPosition, const Vector4& shipForward, const Vector4& shipUp);
    void Show();
    void Hide();

    // The barrel, else the turret, else the owner's hull; null without any.
    const GameEntity* GetAimEntity() const;
    // Barrel end 1..4 in the world; an end past those stands at the aim
    // entity's origin.
    Vector4 GetMuzzlePosition(std::int32_t end) const;

    // Whether a new request would be taken: alive, cooled down, nothing
    // queued and ammunition for the whole burst. A salvo that no longer
    // fits a magazine that never reloads falls back to bursts.
    bool CanFire(bool ignoreLock);
    bool IsAimedAt(const Vector4& direction, const Vector4& forward) const;
    // Queues a burst or a salvo at the point, with its sound and muzzle
    // flash; autonomous turrets and those of other sides must be aimed.
    void RequestFire(const Vector4& aimPoint, SpaceObject* target);
    // Cooldown, reload, autonomous tracking and the queued shots.
    void Update(float seconds);
    void Track(float seconds);
    // The nearest hostile ship above the turret's base plane within range.
    SpaceObject* FindTarget() const;
    // Where to aim for the projectile to meet the ship.
    Vector4 LeadPoint(const SpaceObject& target) const;
    void FireSalvo();
    void FireNext();
    // True when the hit destroyed the turret.
    bool TakeDamage(const Vector4& hitPoint, float damage, bool fromPlayer);
    // Leaves the wreck: the destroyed effect and model, shown with effects.
    void Destroy(bool withEffects);
    void ReleaseEntities();

    bool IsReloading() const;
    bool ShowsAmmunition() const;
    bool FiresHomingMissiles() const;
    // Energy turned into ammunition; returns what is left over.
    float AddEnergy(float energy);
    // Ammunition turned back into energy; returns the energy.
    float DrainEnergy(float amount);
    float TimeToReach(float distance) const;

    // The yaw after a turn of change, which is refused when it would reach
    // the limit.
    static float TurnYaw(float yaw, float change, float limit);
    // Where a projectile of the speed from the muzzle meets a target moving
    // at the velocity; the target's place when it cannot.
    static Vector4 InterceptPoint(const Vector4& muzzle, const Vector4& target, const Vector4& velocity,
                                  float projectileSpeed);

    const CannonParams* GetParams() const { return params_; }
    const MissileParams* GetMissile() const { return missile_; }
    SpaceObject* GetTarget() const { return target_; }
    void ClearTarget() { target_ = nullptr; }
    const Vector4& GetAimPoint() const { return aimPoint_; }
    float GetCooldown() const { return cooldown_; }
    void SetCooldown(float seconds) { cooldown_ = seconds; }
    float GetReloadTimer() const { return reloadTimer_; }
    float GetYaw() const { return yaw_; }
    float GetYawLimit() const { return yawLimit_; }
    float GetPitch() const { return pitch_; }
    std::int32_t GetAmmunition() const { return ammunition_; }
    void SetAmmunition(std::int32_t ammunition) { ammunition_ = ammunition; }
    std::int32_t GetNextBarrel() const { return nextBarrel_; }
    std::int32_t GetShotsQueued() const { return shotsQueued_; }
    float GetHitPoints() const { return hitPoints_; }
    bool IsSalvoMode() const { return salvoMode_; }
    void SetSalvoMode(bool salvo) { salvoMode_ = salvo; }
    // Between bursts and salvoes, but not while shots of the last request
    // are still queued.
    void ToggleSalvoMode()
    {
        if (shotsQueued_ == 0)
            salvoMode_ = !salvoMode_;
    }
    const GameEntity* GetTurretEntity() const { return turretEntity_.get(); }
    const GameEntity* GetBarrelEntity() const { return barrelEntity_.get(); }
    const GameEntity* GetBaseEntity() const { return baseEntity_.get(); }
    const CachedEffect* GetDestroyedEffect() const { return destroyedEffect_; }
    const GameEntity* GetDestroyedModel() const { return destroyedModel_.get(); }

private:
    std::unique_ptr<GameEntity> MakeEntity(const char* model) const;
    void PlaceOnOwner();
    // Drops a target that has flown out of range; true when it was.
    bool DropTargetOutOfRange();
    // From barrel end "firstbarrel" + barrel.
    void FireShot(std::int32_t barrel);
    float DamageThroughArmour(float damage) const;
    bool IsPlayerSide() const;
    float GetProjectileSpeed() const;
    float GetEnergyCost() const;

    TurretWorld& world_;
    Vector4 mountPosition_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 mountForward_ = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 mountUp_ = {0.0f, 1.0f, 0.0f, 0.0f};
    Vector4 barrelOffset_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 barrelEnds_[kBarrelEnds] = {};
    CannonParams* params_ = nullptr;
    const MissileParams* missile_ = nullptr;
    const TurretOwner* owner_ = nullptr;
    SpaceObject* shooter_ = nullptr;
    std::unique_ptr<GameEntity> turretEntity_;
    std::unique_ptr<GameEntity> barrelEntity_;
    std::unique_ptr<GameEntity> baseEntity_;
    CachedEffect* destroyedEffect_ = nullptr;
    std::unique_ptr<GameEntity> destroyedModel_;
    SpaceObject* target_ = nullptr;
    Vector4 aimPoint_ = {0.0f, 0.0f, 0.0f, 0.0f};
    float cooldown_ = 0.0f;
    float reloadTimer_ = 0.0f;
    float yaw_ = 0.0f;
    float yawLimit_ = 0.0f;
    float pitch_ = 0.0f;
    std::int32_t ammunition_ = 0;
    std::int32_t nextBarrel_ = 0;
    std::int32_t shotsQueued_ = 0;
    float hitPoints_ = 0.0f;
    bool salvoMode_ = false;
};
