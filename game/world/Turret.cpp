/*
 * Runs one gun mount on a ship, from aiming to firing to its wreck. Init ties it to an owner and a
 * parameter record and has to come before the other calls that read the record. Each Update counts
 * the timers down, lets a self-aiming turret track a target and then fires from the queue that
 * RequestFire fills, so asking for a shot and making it are separate steps. The models take their
 * place from the hull through UpdatePlacement, with yaw_ and pitch_ applied anew each time. Damage
 * ends in Destroy, which swaps the models for a wreck and leaves hitPoints_ at 0, the state that
 * stops updating and firing.
 */
#include "game/world/Turret.h"

#include "game/world/Bullet.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/GameEntity.h"
#include "game/world/Missile.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PartyRelations.h"
#include "game/world/SpaceObject.h"
#include "game/world/TurretOwner.h"
#include "game/world/TurretWorld.h"

#include "core/Matrix4.h"
#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Barrel ends are numbered from 1 in records and from 0 in barrelEnds_.
constexpr const char* kBarrelEndNames[Turret::kBarrelEnds] = {"END1", "END2", "END3", "END4"};
// Turns slower than this are not worth making.
constexpr float kTurnDeadZone = 0.01f;
// Below this the lead quadratic has no usable term in t squared.
constexpr float kSmallestQuadraticTerm = 1e-4f;
// A magazine that reloads faster than never.
constexpr float kNoReload = 0.0001f;

// A point of the transform's frame in the world.
Vector4 FramePoint(const Transform& frame, const Vector4& local)
{
    // The w of 1 in the row vector brings in the frame's position as well as its rotation.
    Matrix4 orientation;
    BuildOrientationMatrix(frame.up, frame.forward, frame.position, orientation);
    return TransformRowVector({local.x, local.y, local.z, 1.0f}, orientation);
}

void PlaceEntity(GameEntity& entity, const Vector4& position, const Vector4& forward, const Vector4& up)
{
    entity.position = position;
    entity.forward = forward;
    entity.up = up;
}

void OrientAlong(CachedEffect* effect, const Transform& frame)
{
    if (effect == nullptr)
        return;
    // The effect takes the frame's direction but keeps the position it was spawned at.
    effect->forward = Normalize3(frame.forward);
    effect->up = Normalize3(frame.up);
    effect->UpdateWorldMatrix();
}
} // namespace

Turret::Turret(TurretWorld& world) : world_(world)
{
}

Turret::~Turret()
{
    // Also hands the wreck effect back to its pool, which the smart pointers would not do.
    ReleaseEntities();
}

void Turret::Init(const Vector4& mountPosition, const Vector4& mountForward, const Vector4& mountUp,
                  TurretOwner& owner, CannonParams& params, float yawLimit, float hitPoints)
{
    // Comes first because it clears target_ and hitPoints_ too, and it lets a turret be
    // initialised again.
    ReleaseEntities();
    mountPosition_ = mountPosition;
    mountForward_ = mountForward;
    mountUp_ = mountUp;
    barrelOffset_ = {0.0f, 0.0f, 0.0f, 0.0f};
    owner_ = &owner;
    // Null when the owner is not a space object; the projectiles then get no shooter.
    shooter_ = dynamic_cast<SpaceObject*>(&owner);
    params_ = &params;
    yawLimit_ = yawLimit;
    cooldown_ = 0.0f;
    reloadTimer_ = 0.0f;
    yaw_ = 0.0f;
    pitch_ = 0.0f;
    nextBarrel_ = 0;
    shotsQueued_ = 0;
    target_ = nullptr;
    salvoMode_ = false;
    ammunition_ = params.maxShots;
    // A negative value asks for the record's full hit points, while 0 brings the turret back as
    // already destroyed.
    hitPoints_ = hitPoints < 0.0f ? static_cast<float>(params.hitPoints) : hitPoints;
    missile_ = ParameterDatabase::Instance().FindMissile(params.missileId);
    // Written into the record itself, so every user of that record sees it. A missile living 3 s
    // at speed 200 gives a range of 600.
    params.range = missile_ != nullptr ? missile_->time * missile_->speed : 0.0f;

    const GameEntity* hull = owner.GetHullEntity();
    // A fixed gun has no models of its own: its barrel ends come from the hull, and the steps for
    // placing or wrecking models are skipped.
    if (params.turretModel == nullptr)
    {
        for (int end = 0; end < kBarrelEnds; ++end)
            barrelEnds_[end] = hull != nullptr ? hull->FindDummy(kBarrelEndNames[end]) : Vector4{};
        return;
    }
    turretEntity_ = MakeEntity(params.turretModel);
    if (params.baseModel != nullptr)
        baseEntity_ = MakeEntity(params.baseModel);
    // The ends belong to the last moving part, the barrel if there is one and the turret
    // otherwise. GetAimEntity chooses in the same order, and the two must agree because the ends
    // are in that part's frame.
    const GameEntity* endsModel = turretEntity_.get();
    if (params.barrelModel != nullptr)
    {
        barrelOffset_ = turretEntity_->FindDummy("BARREL");
        barrelEntity_ = MakeEntity(params.barrelModel);
        endsModel = barrelEntity_.get();
    }
    for (int end = 0; end < kBarrelEnds; ++end)
        barrelEnds_[end] = endsModel->FindDummy(kBarrelEndNames[end]);
    PlaceOnOwner();
    // This replaces the models just made with the wreck, without explosion and hidden.
    if (hitPoints == 0.0f)
        Destroy(false);
}

std::unique_ptr<GameEntity> Turret::MakeEntity(const char* model) const
{
    const GameEntity* hull = owner_->GetHullEntity();
    // A provisional place that ignores the ship's rotation; PlaceOnOwner sets the right one.
    const Vector4 shipPosition = hull != nullptr ? hull->position : Vector4{};
    auto entity = std::make_unique<GameEntity>();
    entity->Init(Vector4Sum(shipPosition, mountPosition_), 0.0f, 0.0f, params_->scale, model, nullptr, true, false);
    return entity;
}

void Turret::PlaceOnOwner()
{
    const GameEntity* hull = owner_ != nullptr ? owner_->GetHullEntity() : nullptr;
    if (hull != nullptr)
        UpdatePlacement(hull->position, hull->forward, hull->up);
}

void Turret::UpdatePlacement(const Vector4& shipPosition, const Vector4& shipForward, const Vector4& shipUp)
{
    // Fixed guns have no models, so there is nothing to place.
    if (!turretEntity_ && destroyedEffect_ == nullptr && !destroyedModel_)
        return;
    Matrix4 ship;
    // Built without a translation, since this matrix also turns the mount's axes; the ship's
    // position is added separately.
    BuildOrientationMatrix(shipUp, shipForward, {0.0f, 0.0f, 0.0f, 0.0f}, ship);
    const Vector4 mount = {mountPosition_.x, mountPosition_.y, mountPosition_.z, 0.0f};
    const Vector4 position = Vector4Sum(TransformRowVector(mount, ship), shipPosition);
    const Vector4 forward = TransformRowVector(mountForward_, ship);
    const Vector4 up = TransformRowVector(mountUp_, ship);
    if (destroyedModel_)
    {
        PlaceEntity(*destroyedModel_, position, forward, up);
        destroyedModel_->UpdateWorldMatrix();
    }
    if (turretEntity_)
    {
        PlaceEntity(*turretEntity_, position, forward, up);
        // The axes were just reset to the mount's, so the whole yaw is applied each time rather
        // than the change since the last call.
        turretEntity_->RotateAroundUp(yaw_);
        turretEntity_->UpdateWorldMatrix();
    }
    if (destroyedEffect_ != nullptr)
    {
        PlaceEntity(*destroyedEffect_, position, forward, up);
        destroyedEffect_->RotateAroundUp(yaw_);
        destroyedEffect_->UpdateWorldMatrix();
    }
    if (baseEntity_)
    {
        PlaceEntity(*baseEntity_, position, forward, up);
        baseEntity_->UpdateWorldMatrix();
    }
    if (barrelEntity_ && turretEntity_)
    {
        // The barrel's pivot is fixed to the turned turret, so its offset is read in the turret's
        // frame after the yaw.
        Transform turned = *turretEntity_;
        turned.position = position;
        PlaceEntity(*barrelEntity_, FramePoint(turned, barrelOffset_), forward, up);
        barrelEntity_->position.w = position.w;
        // Yaw before pitch: the pitch turns about forward x up, which has to be the side axis of
        // the yawed barrel.
        barrelEntity_->RotateAroundUp(yaw_);
        barrelEntity_->RotateAroundSide(pitch_);
        barrelEntity_->UpdateWorldMatrix();
    }
}

void Turret::Show()
{
    // The casts give the braced list a single element type, which the loop needs.
    for (GameEntity* entity : {turretEntity_.get(), barrelEntity_.get(), baseEntity_.get(),
                               static_cast<GameEntity*>(destroyedEffect_), destroyedModel_.get()})
    {
        if (entity != nullptr)
            entity->Show();
    }
}

void Turret::Hide()
{
    for (GameEntity* entity : {turretEntity_.get(), barrelEntity_.get(), baseEntity_.get(),
                               static_cast<GameEntity*>(destroyedEffect_), destroyedModel_.get()})
    {
        if (entity != nullptr)
            entity->Hide();
    }
}

const GameEntity* Turret::GetAimEntity() const
{
    if (barrelEntity_)
        return barrelEntity_.get();
    if (turretEntity_)
        return turretEntity_.get();
    return owner_ != nullptr ? owner_->GetHullEntity() : nullptr;
}

Vector4 Turret::GetMuzzlePosition(std::int32_t end) const
{
    const GameEntity* aim = GetAimEntity();
    if (aim == nullptr)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    // Records may name ends the models do not have.
    if (end < 1 || end > kBarrelEnds)
        return aim->position;
    const Vector4 muzzle = FramePoint(*aim, barrelEnds_[end - 1]);
    return {muzzle.x, muzzle.y, muzzle.z, aim->position.w};
}

bool Turret::CanFire(bool ignoreLock)
{
    // Queued shots block a new request, so a burst finishes before the next can start.
    if (params_ == nullptr || hitPoints_ <= 0.0f || cooldown_ > 0.0f || shotsQueued_ > 0 || ammunition_ <= 0)
        return false;
    if (salvoMode_)
    {
        if (ammunition_ < params_->barrelsCount)
        {
            // A magazine that reloads is waited for. One that does not would never fill all the
            // barrels again, so salvo mode is switched off and the remaining rounds go out one at
            // a time. This makes the query change state.
            if (params_->reloadDelay > 0.0f)
                return false;
            salvoMode_ = false;
            return true;
        }
    }
    else if (ammunition_ < params_->shots)
    {
        return false;
    }
    if (!ignoreLock && params_->ammo == 2 && owner_->IsPlayerShip() && !world_.IsPlayerLockedOn())
        return false;
    return true;
}

bool Turret::IsAimedAt(const Vector4& direction, const Vector4& forward) const
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where the arc cosine
    // has no value.
    const float cosine = std::clamp(Dot3(Normalize3(direction), Normalize3(forward)), -1.0f, 1.0f);
    const float angle = FastArcCos({cosine, cosine, cosine, cosine}).x;
    if (params_->angleAccuracy > angle)
        return true;
    if (!IsPlayerSide())
        return false;
    // With a pad connected the player's side gets a wider tolerance, kPadAccuracyFactor times the
    // record's.
    return world_.IsPadConnected() && angle < kPadAccuracyFactor * params_->angleAccuracy;
}

void Turret::RequestFire(const Vector4& aimPoint, SpaceObject* target)
{
    if (!CanFire(false))
        return;
    // Stored before the aim test, so a request refused for poor aim still sets the target and the
    // aim point.
    target_ = target;
    aimPoint_ = aimPoint;
    const GameEntity* aim = GetAimEntity();
    const Vector4 muzzle = GetMuzzlePosition(1);
    const Vector4 direction = Normalize3(Vector4Difference(aimPoint, muzzle));
    const Vector4 aimForward = aim != nullptr ? aim->forward : direction;
    // The player's fixed guns fire wherever they point.
    if ((params_->flag > 1 || !IsPlayerSide()) && !IsAimedAt(direction, aimForward))
        return;
    // The shots are only queued here and leave in Update. The sound and flash below therefore come
    // once per request, not once per shot.
    shotsQueued_ = salvoMode_ ? params_->barrelsCount : params_->shots;
    world_.PlaySoundAt(muzzle, aimForward, params_->soundId);
    if (params_->fireExplosionId >= 1 && aim != nullptr)
    {
        CachedEffect* flash = EffectPool::Instance().Spawn(muzzle, params_->fireExplosionId);
        OrientAlong(flash, *aim);
    }
}

void Turret::Update(float seconds)
{
    if (hitPoints_ <= 0.0f)
        return;
    cooldown_ = std::max(0.0f, cooldown_ - seconds);
    if (ammunition_ < params_->maxShots && params_->reloadDelay > 0.0f)
    {
        // When the timer runs out a whole reloadAmount arrives, capped at maxShots: 9 rounds of 10
        // plus 4 gives 10. The timer then starts from the full delay, without carrying over the
        // excess time.
        if (seconds < reloadTimer_)
        {
            reloadTimer_ -= seconds;
        }
        else
        {
            ammunition_ = std::min(params_->maxShots, ammunition_ + params_->reloadAmount);
            reloadTimer_ = params_->reloadDelay;
        }
    }
    // Tracking comes before firing, so a shot it requests can leave in the same Update.
    if (params_->flag > 1)
        Track(seconds);
    if (shotsQueued_ > 0)
    {
        if (salvoMode_)
            FireSalvo();
        else
            FireNext();
    }
}

void Turret::Track(float seconds)
{
    // The hull may have moved since the last frame, and the aim below is measured from the models.
    PlaceOnOwner();
    if (target_ == nullptr || !target_->IsAlive() || target_->GetEntity() == nullptr)
        target_ = FindTarget();
    if (target_ == nullptr || target_->GetEntity() == nullptr)
    {
        target_ = nullptr;
        // Set again on each Update without a target, so the rest runs from the last one that found
        // none, and queued shots wait as well.
        cooldown_ = kRestSeconds;
        return;
    }
    aimPoint_ = target_->GetEntity()->position;
    if (turretEntity_)
    {
        const float rate = params_->rotateSpeed;
        const auto turnRate = [rate](float offAxis) {
            // offAxis is the sine of the angle to the target. The speed grows with it and reaches
            // the full rate at pi / 10, about 0.31; at 0.1 it is about a third of the rate, which
            // slows the turret as it closes in.
            return std::clamp(offAxis * rate * 10.0f * (1.0f / 3.1415927f), -rate, rate);
        };
        const GameEntity& pointer = barrelEntity_ ? *barrelEntity_ : *turretEntity_;
        const Vector4 toTarget = Normalize3(Vector4Difference(aimPoint_, pointer.position));
        // The side axis is forward x up; a positive yaw turns forward away
        // from it, so a target on that side needs a negative one.
        const float side = Dot3(toTarget, Cross3(pointer.forward, pointer.up));
        if (std::fabs(side) > kTurnDeadZone)
            yaw_ = TurnYaw(yaw_, -turnRate(side) * seconds, yawLimit_);
        if (barrelEntity_)
        {
            const float above = Dot3(pointer.up, toTarget);
            const float pitchChange = std::fabs(above) > kTurnDeadZone ? turnRate(above) * seconds : 0.0f;
            const float newPitch = pitch_ + pitchChange;
            // The pitch stays strictly between 0 and upAngle. A target that would take it to
            // either end is given up, and the next Update searches again.
            if (newPitch > 0.0f && newPitch < params_->upAngle)
                pitch_ = newPitch;
            else
                target_ = nullptr;
        }
    }
    if (target_ != nullptr && cooldown_ <= 0.0f)
    {
        // Above flag 2 the turret aims ahead of moving ships; other targets are aimed at where
        // they are.
        const Vector4 aimPoint =
            params_->flag > 2 && target_->IsShip() ? LeadPoint(*target_) : target_->GetEntity()->position;
        RequestFire(aimPoint, target_);
    }
}

float Turret::TurnYaw(float yaw, float change, float limit)
{
    const float turned = yaw + change;
    // A step that would reach the limit is refused whole, not shortened: at yaw 0.95 with limit 1,
    // a change of 0.1 leaves 0.95.
    if (limit >= kUnlimitedYaw || (turned > -limit && turned < limit))
        return turned;
    return yaw;
}

SpaceObject* Turret::FindTarget() const
{
    if (!turretEntity_)
        return nullptr;
    const std::uint8_t hostile =
        PartyRelations::Instance().PartiesWithRelation(owner_->GetParty(), PartyRelations::kHostile);
    // The up axis is passed as the direction. Yaw leaves it unchanged, so the search does not
    // depend on where the turret points at the moment.
    return world_.FindNearestTargetAhead(turretEntity_->position, turretEntity_->up, hostile, params_->range, true);
}

Vector4 Turret::LeadPoint(const SpaceObject& target) const
{
    const GameEntity* entity = target.GetEntity();
    if (entity == nullptr)
        return target.GetAimPoint();
    // The target is taken to keep flying straight along its nose at its engine speed.
    const Vector4 velocity = Vector4Scaled(Normalize3(entity->forward), world_.GetEngineSpeed(target));
    return InterceptPoint(GetMuzzlePosition(params_->firstBarrel), entity->position, velocity,
                          GetProjectileSpeed());
}

Vector4 Turret::InterceptPoint(const Vector4& muzzle, const Vector4& target, const Vector4& velocity,
                               float projectileSpeed)
{
    const Vector4 offset = Vector4Difference(target, muzzle);
    // Solves |offset + velocity t| = projectileSpeed t, a quadratic in t. For a target 100 ahead
    // crossing at 30 and a projectile speed of 50, a is -1600, b is 0 and the root 8000; the first
    // solution is -2.5, the second 2.5 s, so the aim point lies 75 to the side.
    const float a = Dot3(velocity, velocity) - projectileSpeed * projectileSpeed;
    const float b = 2.0f * Dot3(velocity, offset);
    const float discriminant = b * b - 4.0f * a * Dot3(offset, offset);
    // A negative discriminant means the two can never meet; the turret then aims at the target
    // itself.
    if (discriminant < 0.0f || std::fabs(a) < kSmallestQuadraticTerm)
        return target;
    const float root = std::sqrt(discriminant);
    const float later = (root - b) / (2.0f * a);
    const float t = later >= 0.0f ? later : (-root - b) / (2.0f * a);
    // Both meetings in the past: the target outruns the projectile.
    if (!(t >= 0.0f))
        return target;
    return Vector4Sum(target, Vector4Scaled(velocity, t));
}

bool Turret::DropTargetOutOfRange()
{
    // The range binds self-aiming turrets only; fixed guns keep their target at any distance.
    if (params_->flag <= 1 || target_ == nullptr || !turretEntity_ || target_->GetEntity() == nullptr)
        return false;
    if (target_->DistanceTo(turretEntity_->position) <= params_->range)
        return false;
    // The queue is left as it is, so the shots wait for a later Update instead of being lost.
    target_ = nullptr;
    return true;
}

void Turret::FireSalvo()
{
    if (DropTargetOutOfRange() || cooldown_ > 0.0f)
        return;
    for (std::int32_t shot = 0; shot < shotsQueued_; ++shot)
        FireShot(shot);
    // A salvo costs as much time as the same shots fired singly: 4 shots with a delay of 0.25 s
    // give 1 s.
    cooldown_ += static_cast<float>(shotsQueued_) * params_->fireDelay;
    shotsQueued_ = 0;
}

void Turret::FireNext()
{
    if (DropTargetOutOfRange() || cooldown_ > 0.0f)
        return;
    --shotsQueued_;
    cooldown_ += params_->fireDelay;
    // nextBarrel_ lives on between bursts, so with two barrels the ends alternate even when each
    // burst is a single shot.
    FireShot(nextBarrel_);
    // A record without barrels keeps firing from the first end.
    nextBarrel_ = params_->barrelsCount > 0 ? (nextBarrel_ + 1) % params_->barrelsCount : 0;
}

void Turret::FireShot(std::int32_t barrel)
{
    if (params_ == nullptr || missile_ == nullptr || ammunition_ < 1)
        return;
    --ammunition_;
    // Only a magazine that does not reload is worth announcing. The half is a whole-number
    // division, so 5 rounds call at 2 left.
    if (owner_->IsPlayerShip() && params_->reloadDelay < kNoReload)
    {
        if (ammunition_ == 0)
            world_.CallPlayerAmmunition(TurretWorld::AmmunitionCall::kEmpty);
        if (ammunition_ == params_->maxShots / 2)
            world_.CallPlayerAmmunition(TurretWorld::AmmunitionCall::kHalfLeft);
    }
    const GameEntity* aim = GetAimEntity();
    if (aim == nullptr)
        return;
    // firstBarrel counts from 1 and barrel from 0: first barrel 1 and barrel 1 give END2.
    const Vector4 muzzle = GetMuzzlePosition(params_->firstBarrel + barrel);
    if (missile_->tactic == Missile::kModeUnguided)
    {
        // The round is already spent at this point, even when the world has no projectile to give.
        if (Bullet* bullet = world_.AcquireBullet())
            bullet->Fire(muzzle, Normalize3(Vector4Difference(aimPoint_, aim->position)), aim->up, shooter_, target_,
                         params_->missileId);
        return;
    }
    // The player's side homes only on a target the player has locked.
    SpaceObject* homeOn = owner_->GetParty() == 0 && !world_.IsPlayerLockedOn() ? nullptr : target_;
    // A missile leaves along the barrel and not towards aimPoint_; the target is handed over for
    // it to home on.
    if (Missile* missile = world_.AcquireMissile())
        missile->Fire(muzzle, aim->forward, aim->up, shooter_, homeOn, params_->missileId);
}

bool Turret::TakeDamage(const Vector4& hitPoint, float damage, bool fromPlayer)
{
    // Immune mounts, those with flag 0 or less and those without a turret model cannot be hit.
    // True is returned just for the hit that destroys the turret.
    if (params_ == nullptr || params_->immune > 0 || params_->flag <= 0 || hitPoints_ <= 0.0f || !turretEntity_)
        return false;
    const Vector4 offset = Vector4Difference(hitPoint, turretEntity_->position);
    if (std::sqrt(Dot3(offset, offset)) > params_->hitRadius)
        return false;
    hitPoints_ -= DamageThroughArmour(damage);
    if (hitPoints_ > 0.0f)
        return false;
    hitPoints_ = 0.0f;
    if (fromPlayer)
        world_.ResetPlayerTargetedPart();
    Destroy(true);
    return true;
}

float Turret::DamageThroughArmour(float damage) const
{
    if (params_->armor <= 0)
        return damage;
    // Armour is a percentage: 50 damage against armour 30 leaves 35.
    return static_cast<float>(100 - params_->armor) * damage * 0.01f;
}

void Turret::Destroy(bool withEffects)
{
    if (params_ == nullptr)
        return;
    // The explosion needs the turret's place and direction, so it is spawned before the models are
    // released.
    if (withEffects && turretEntity_)
    {
        CachedEffect* explosion = EffectPool::Instance().Spawn(turretEntity_->position, params_->explosionDestroyed);
        OrientAlong(explosion, *turretEntity_);
    }
    ReleaseEntities();
    // The effect is borrowed from a pool and goes back through Release, while the wreck model is
    // owned here.
    if (params_->destroyedFx > 0)
        destroyedEffect_ = EffectPools::Instance().Get(params_->destroyedFx, false);
    if (params_->destroyedMesh != nullptr)
    {
        destroyedModel_ = std::make_unique<GameEntity>();
        destroyedModel_->Init({0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, params_->scale, params_->destroyedMesh, nullptr,
                              true, false);
    }
    for (GameEntity* wreck : {static_cast<GameEntity*>(destroyedEffect_), destroyedModel_.get()})
    {
        if (wreck == nullptr)
            continue;
        if (withEffects)
            wreck->Show();
        else
            wreck->Hide();
    }
    // A wreck starts without a place on the ship, so it is put on the mount straight away.
    if (destroyedEffect_ != nullptr || destroyedModel_)
        PlaceOnOwner();
}

void Turret::ReleaseEntities()
{
    for (GameEntity* entity : {turretEntity_.get(), barrelEntity_.get(), baseEntity_.get(), destroyedModel_.get()})
    {
        // Hidden before they are deleted; the effect is not in this list because it is released to
        // its pool below.
        if (entity != nullptr)
            entity->Hide();
    }
    turretEntity_.reset();
    barrelEntity_.reset();
    baseEntity_.reset();
    destroyedModel_.reset();
    if (destroyedEffect_ != nullptr)
        destroyedEffect_->Release();
    destroyedEffect_ = nullptr;
    target_ = nullptr;
    // Leaves the turret dead until Init sets the hit points again, which is why Destroy need not
    // do so itself.
    hitPoints_ = 0.0f;
}

bool Turret::IsReloading() const
{
    return ammunition_ < params_->maxShots && params_->reloadDelay > 0.0f;
}

bool Turret::ShowsAmmunition() const
{
    return params_->ammoQuadId != 0 && (ammunition_ != 0 || params_->reloadDelay > 0.0f);
}

bool Turret::FiresHomingMissiles() const
{
    // 101 homes and can be decoyed, 104 homes past flares.
    return missile_ != nullptr && (missile_->tactic == 101 || missile_->tactic == 104);
}

float Turret::AddEnergy(float energy)
{
    // A magazine that does not reload takes no energy and returns all of it.
    if (params_->reloadDelay <= 0.0f)
        return energy;
    const float cost = GetEnergyCost();
    // Counted in floats so that a huge energy cannot overflow the count.
    float units = cost > 0.0f ? std::floor(energy / cost) : 0.0f;
    float rest = energy - units * cost;
    const float part = (params_->reloadDelay - reloadTimer_) / params_->reloadDelay * cost;
    if (rest > part)
    {
        reloadTimer_ = params_->reloadDelay;
        units += 1.0f;
        rest -= part;
    }
    // Limited before the cast, because converting a float beyond the integer range is undefined.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const float fitting = std::clamp(units, 0.0f, static_cast<float>(std::max(params_->maxShots, 0)));
    ammunition_ = std::min(params_->maxShots, ammunition_ + static_cast<std::int32_t>(fitting));
    return rest;
}

float Turret::DrainEnergy(float amount)
{
    if (params_->reloadDelay <= 0.0f || ammunition_ <= 0)
        return 0.0f;
    const float cost = GetEnergyCost();
    if (cost <= 0.0f || !(amount > 0.0f))
        return 0.0f;
    // Rounded up to whole rounds, so more than the amount may be drained: 12 at a cost of 5 takes
    // 3 rounds and returns 15, or 10 if just 2 are left.
    const float wanted = std::ceil(amount / cost);
    const std::int32_t units = static_cast<std::int32_t>(std::min(static_cast<float>(ammunition_), wanted));
    ammunition_ -= units;
    return static_cast<float>(units) * cost;
}

float Turret::TimeToReach(float distance) const
{
    const float speed = GetProjectileSpeed();
    // Without a missile record the speed is 0; infinity compares as later than any real time and
    // avoids the division.
    if (speed <= 0.0f)
        return std::numeric_limits<float>::infinity();
    return distance / speed;
}

bool Turret::IsPlayerSide() const
{
    return owner_ != nullptr && owner_->GetParty() == 0;
}

float Turret::GetProjectileSpeed() const
{
    return missile_ != nullptr ? missile_->speed : 0.0f;
}

float Turret::GetEnergyCost() const
{
    return missile_ != nullptr ? missile_->energyCost : 0.0f;
}
