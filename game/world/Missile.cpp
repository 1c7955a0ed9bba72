/*
 * Flies guided missiles from launch to their end. Each Update picks a target if the missile still
 * has to, drops a dead target or spent decoy, moves straight or steers, brings matrix, trail and
 * sound along, and only then tests for a hit and counts down the life. Target, decoy and trail are
 * borrowed pointers. Reset is the common way back to the free state, for a new launch, a release,
 * an explosion and destruction alike.
 */
#include "game/world/Missile.h"

#include "game/world/CombatShip.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/Flare.h"
#include "game/world/GameEntity.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PartyRelations.h"
#include "game/world/ProjectileWorld.h"
#include "game/world/SpaceObject.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kInversePi = 0.31830987f;

float DistanceBetween(const Vector4& a, const Vector4& b)
{
    Vector4 offset = Vector4Difference(a, b);
    offset.w = 0.0f;
    return std::sqrt(Dot3(offset, offset));
}
} // namespace

Missile::~Missile()
{
    Reset();
}

void Missile::Fire(const Vector4& position, const Vector4& direction, const Vector4& up, SpaceObject* owner,
                   SpaceObject* target, std::int32_t missileId)
{
    // A missile is reused, so the trail and pointers of its last flight must go before the new one
    // starts.
    Reset();
    Bullet::Fire(position, direction, up, owner, target, missileId);
    // Only a launched missile homes or warns anyone.
    if (!IsInFlight())
        return;
    const MissileParams& params = *GetParams();
    target_ = nullptr;
    turnRate_ = params.rotateSpeed;
    mode_ = params.tactic;
    TakeTrail();
    // An acquiring missile ignores the target given here as its own and picks one in its first
    // Update.
    if (mode_ == kModeAcquiring || target == nullptr || !target->IsAlive())
        return;
    target_ = target;
    CombatShip* ship = CombatShip::Of(target);
    // The target and mode are set before the warning, because the ship gets the missile itself and
    // may change its mode.
    if (ship != nullptr && mode_ == kModeHoming)
        ship->OnMissileLaunched(*this);
}

bool Missile::FliesStraight() const
{
    if (target_ == nullptr && decoy_ == nullptr)
        return true;
    const MissileParams& params = *GetParams();
    // Life counts down, so with a time of 10 and an idle of 1 the missile flies straight while
    // more than 9 seconds are left.
    return GetLifetime() > params.time - params.idle;
}

void Missile::Update(float seconds)
{
    GameEntity* entity = GetEntity();
    if (entity == nullptr)
    {
        SetLifetime(-1.0f);
        return;
    }
    if (GetLifetime() < kIdleLifetime)
        return;
    if (mode_ == kModeAcquiring)
    {
        ProjectileWorld* world = GetWorld();
        if (world != nullptr)
        {
            const Vector4 ahead = Vector4Sum(entity->position, Vector4Scaled(entity->forward, kAcquireAhead));
            const std::uint8_t hostile =
                PartyRelations::Instance().PartiesWithRelation(GetSide(), PartyRelations::kHostile);
            target_ = world->FindNearestTargetStaggered(ahead, hostile, kAcquireRange);
        }
        // The search runs once. If it finds nothing the missile still becomes a homing one, flies
        // straight on, and can be decoyed from now on.
        mode_ = kModeHoming;
    }
    if (target_ != nullptr && !target_->IsAlive())
        target_ = nullptr;
    // Decoy has cleared the target, so a missile whose flare is gone does not return to its old
    // target but flies straight.
    if (decoy_ != nullptr && (!decoy_->IsInFlight() || decoy_->GetEntity() == nullptr))
        decoy_ = nullptr;

    // Taken before the move, as the hit test below needs the point where this step began.
    const Vector4 from = entity->position;
    if (FliesStraight())
        Move(GetSpeed() * seconds);
    else
        Steer(seconds);
    UpdateEntityMatrix();
    PlaceTrail();
    UpdateLoopSound();

    // A decoyed missile is not tested for hits, so it passes ships on its way to the flare.
    if (decoy_ != nullptr)
    {
        // Missile and flare go off together.
        if (DistanceBetween(decoy_->GetEntity()->position, entity->position) < kDecoyReach)
        {
            decoy_->ExpireNextUpdate();
            ExpireNextUpdate();
        }
    }
    else if (SpaceObject* victim = FindHitCandidate(from, kHitRadius))
    {
        Hit(*victim);
        // Leaving here keeps the countdown from also exploding a missile that has just hit.
        return;
    }

    SetLifetime(GetLifetime() - seconds);
    // A missile that misses explodes at the end of its life.
    if (GetLifetime() < kEndingLifetime)
        Explode();
}

void Missile::Steer(float seconds)
{
    GameEntity* entity = GetEntity();
    const GameEntity* decoyEntity = decoy_ ? decoy_->GetEntity() : nullptr;
    if (entity == nullptr)
        return;
    Vector4 toAim = {0.0f, 0.0f, 0.0f, 0.0f};
    if (decoyEntity != nullptr)
        toAim = Vector4Difference(decoyEntity->position, entity->position);
    else if (target_ != nullptr)
        toAim = Vector4Difference(target_->GetAimPoint(), entity->position);
    toAim.w = 0.0f;
    const float distance = std::sqrt(Dot3(toAim, toAim));
    // Nothing to turn to, or already there.
    if (!(distance > 0.0f))
    {
        // The negated test sends a NaN distance here too, so the divisions below only see a
        // positive one.
        entity->MoveForward(GetSpeed() * seconds);
        return;
    }
    // A turn rate below 0 in the data turns nothing, and keeps the clamp's
    // bounds in order.
    const float step = std::max(0.0f, turnRate_ * seconds);
    // The turn grows with the cosine and reaches the full step at about 0.314. With a step of
    // 0.02, a cosine of 0.1 turns by about 0.0064, while 0.5 would give 0.032 and is held to 0.02.
    const auto gain = [step](float cosine) { return std::clamp(cosine * step * 10.0f * kInversePi, -step, step); };
    // The dead zone is the frame time in cosine units.
    const auto outsideDeadZone = [seconds](float cosine) { return cosine < -seconds || cosine > seconds; };

    // Dividing by the distance gives a cosine only as long as the entity's axes have unit length.
    // In a frame of 0.02 seconds, values from -0.02 to 0.02 turn nothing.
    const float upward = Dot3(entity->up, toAim) / distance;
    float pitch = outsideDeadZone(upward) ? gain(upward) : 0.0f;
    const float sideways = Dot3(Cross3(entity->forward, entity->up), toAim) / distance;
    const float yaw = outsideDeadZone(sideways) ? -gain(sideways) : 0.0f;
    if (pitch == 0.0f && yaw == 0.0f)
    {
        // Straight ahead or straight behind: only behind turns around.
        const float ahead = Dot3(entity->forward, toAim) / distance;
        // For an aim point straight behind, the cosine is -1 and the pitch is a full negative
        // step, which starts the turn.
        if (ahead < 0.0f)
            pitch = gain(ahead);
    }
    entity->RotateAroundUp(yaw);
    entity->RotateAroundSide(pitch);
    // Moving after both rotations carries the missile along its new heading.
    entity->MoveForward(GetSpeed() * seconds);
}

void Missile::Decoy(Flare* flare)
{
    // This also leaves out an acquiring missile that has not had its first Update yet.
    if (mode_ != kModeHoming)
        return;
    decoy_ = flare;
    target_ = nullptr;
}

void Missile::Release()
{
    Reset();
}

void Missile::TakeTrail()
{
    const MissileParams& params = *GetParams();
    // Without a model the missile is its effect already.
    if (params.mesh == nullptr || params.fxCacheId <= 0)
        return;
    // The cache may have no effect to give; the missile then flies without a trail.
    trail_ = EffectPools::Instance().Get(params.fxCacheId, false);
    if (trail_ == nullptr)
        return;
    // The cache hands out effects that play once; a trail lasts the flight.
    trail_->SetEffectLooping(true);
    // Placed before it is shown, so that it does not appear where it was last used.
    PlaceTrail();
    trail_->Show();
}

void Missile::PlaceTrail()
{
    const GameEntity* entity = GetEntity();
    if (trail_ == nullptr || entity == nullptr)
        return;
    trail_->position = entity->position;
    trail_->forward = entity->forward;
    trail_->up = entity->up;
    trail_->UpdateWorldMatrix();
}

void Missile::ShowTrail(bool shown)
{
    if (trail_ == nullptr)
        return;
    if (shown)
        trail_->Show();
    else
        trail_->Hide();
}

void Missile::ReleaseTrail()
{
    if (trail_ == nullptr)
        return;
    trail_->Release();
    // Forgetting the pointer keeps a second Reset from giving the same effect back twice.
    trail_ = nullptr;
}

void Missile::Reset()
{
    ReleaseTrail();
    target_ = nullptr;
    decoy_ = nullptr;
    mode_ = kModeUnguided;
    // The class name is needed: a plain Release would call the override, which calls Reset again
    // without end.
    Bullet::Release();
}

void Missile::Explode()
{
    // The position and the record are read before Reset frees the missile.
    EffectPool::Instance().Spawn(GetEntity()->position, GetParams()->explosionId);
    Reset();
}
