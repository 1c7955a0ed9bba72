/*
 * Flies a pooled shot from launch to hit or expiry. Fire frees the last flight, takes a record and
 * an entity, and picks the candidates once; Update then counts the lifetime down and moves the
 * entity in sub-steps, testing the candidates after each. A touch goes to Hit, which deals damage,
 * credits a kill and frees the projectile before the explosion. The world, kill recorder and sound
 * player are shared by all projectiles through file-level pointers, and code here works without
 * them when they are null.
 */
#include "game/world/Bullet.h"

#include "game/world/CombatShip.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/GameEntity.h"
#include "game/world/KillRecorder.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PartyRelations.h"
#include "game/world/ProjectileWorld.h"
#include "game/world/RadioSink.h"
#include "game/world/Ship.h"
#include "game/world/SpaceObject.h"

#include "core/VectorMath.h"
#include "platform/DebugOutput.h"
#include "scene/ModelObject.h"

#include <algorithm>
#include <cmath>

namespace
{
ProjectileWorld* g_projectileWorld = nullptr;
KillRecorder* g_projectileKills = nullptr;
WorldSoundPlayer* g_projectileSounds = nullptr;

// The unit vector along v, or the fallback when v has no usable length.
Vector4 UnitOr(const Vector4& v, const Vector4& fallback)
{
    const float length = std::sqrt(Dot3(v, v));
    // Written as a negated comparison so that a NaN length takes the fallback as well as a zero
    // one.
    if (!(length > 0.0f) || !std::isfinite(length))
        return fallback;
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

// The point of the segment from start to end nearest to point.
Vector4 NearestOnSegment(const Vector4& start, const Vector4& end, const Vector4& point)
{
    Vector4 along = Vector4Difference(end, start);
    along.w = 0.0f;
    Vector4 toPoint = Vector4Difference(point, start);
    toPoint.w = 0.0f;
    const float lengthSquared = Dot3(along, along);
    // A step of no length would divide by zero below; its end is as near as any point.
    if (!(lengthSquared > 0.0f))
        return end;
    // The fraction of the way along, held to the segment's ends: from x 0 to 10 with the point at
    // x 4, t is 40 / 100 = 0.4.
    const float t = std::clamp(Dot3(toPoint, along) / lengthSquared, 0.0f, 1.0f);
    Vector4 nearest = Vector4Sum(start, Vector4Scaled(along, t));
    nearest.w = end.w;
    return nearest;
}
} // namespace

void Bullet::SetWorld(ProjectileWorld* world)
{
    g_projectileWorld = world;
}

ProjectileWorld* Bullet::GetWorld()
{
    return g_projectileWorld;
}

void Bullet::SetKillRecorder(KillRecorder* recorder)
{
    g_projectileKills = recorder;
}

KillRecorder* Bullet::GetKillRecorder()
{
    return g_projectileKills;
}

void Bullet::SetSoundPlayer(WorldSoundPlayer* sounds)
{
    g_projectileSounds = sounds;
}

WorldSoundPlayer* Bullet::GetSoundPlayer()
{
    return g_projectileSounds;
}

Bullet::Bullet() = default;

Bullet::~Bullet()
{
    // Named with its class because a destructor doesn't reach overrides; a derived class must
    // release its own state in its own destructor.
    Bullet::Release();
}

void Bullet::Move(float distance)
{
    if (GameEntity* entity = GetEntity())
        entity->MoveForward(distance);
}

void Bullet::Decoy(Flare*) {}

GameEntity* Bullet::GetEntity() const
{
    // At most one of the two is set, since Fire releases both before TakeEntity picks one; after a
    // release this returns null.
    if (ownedEntity_)
        return ownedEntity_.get();
    return borrowedEffect_;
}

float Bullet::GetSpeed() const
{
    return params_ ? params_->speed : 0.0f;
}

std::int32_t Bullet::GetParamsId() const
{
    return params_ ? params_->id : 0;
}

void Bullet::Fire(const Vector4& position, const Vector4& direction, const Vector4& up, SpaceObject* owner,
                  SpaceObject* target, std::int32_t missileId)
{
    // Whatever is left of an earlier flight goes first.
    Bullet::Release();
    params_ = ParameterDatabase::Instance().FindMissile(missileId);
    // A record without a lifetime would stay on screen, never updated.
    if (params_ == nullptr || !(params_->time > 0.0f))
    {
        lifetime_ = -1.0f;
        return;
    }
    TakeEntity(*params_, position);
    GameEntity* entity = GetEntity();
    if (entity == nullptr)
    {
        // The record stays set, so GetSpeed and GetParamsId answer for it although nothing was
        // launched.
        lifetime_ = -1.0f;
        return;
    }

    // Normalising a zero vector would fly NaN; the owner's axes stand in.
    const GameEntity* ownerEntity = owner ? owner->GetEntity() : nullptr;
    const Vector4 ownerForward = ownerEntity ? UnitOr(ownerEntity->forward, {0, 0, 1, 0}) : Vector4{0, 0, 1, 0};
    const Vector4 ownerUp = ownerEntity ? UnitOr(ownerEntity->up, {0, 1, 0, 0}) : Vector4{0, 1, 0, 0};
    const Vector4 unitDirection = UnitOr(direction, ownerForward);
    entity->position = position;
    entity->forward = unitDirection;
    entity->up = UnitOr(up, ownerUp);
    entity->UpdateWorldMatrix();
    if (g_projectileWorld != nullptr && g_projectileWorld->IsShown())
        entity->Show();
    else
        entity->Hide();

    // Release cleared the owner above, and ChooseCandidates needs it back to keep a shot from
    // hitting its own shooter.
    owner_ = owner;
    const CombatShip* ownerShip = CombatShip::Of(owner);
    side_ = ownerShip ? ownerShip->GetParty() : kNonShipSide;
    lifetime_ = params_->time;
    ChooseCandidates(position, unitDirection, target);
}

void Bullet::TakeEntity(const MissileParams& params, const Vector4& position)
{
    if (params.mesh != nullptr)
    {
        ownedEntity_ = std::make_unique<GameEntity>();
        ownedEntity_->Init(position, 0.0f, 0.0f, params.scale, params.mesh, nullptr, true, false);
        // Projectiles are too small and quick to cast shadows.
        if (ModelObject* model = ownedEntity_->GetModel())
            model->flags &= ~(ModelObject::kFlagLightShadow | ModelObject::kFlagSunShadow);
        return;
    }
    borrowedEffect_ = EffectPools::Instance().Get(params.fxCacheId, false);
}

void Bullet::ChooseCandidates(const Vector4& position, const Vector4& direction, SpaceObject* target)
{
    // The list is fixed for the whole flight, so an object that comes into range later can't be
    // hit by this shot.
    candidates_.clear();
    if (target != nullptr)
    {
        candidates_.push_back(target);
        return;
    }
    if (g_projectileWorld == nullptr)
        return;
    // Whatever may lie on the whole flight path, measured from its middle.
    const float half = params_->speed * params_->time * 0.5f;
    // At speed 100 for 4 seconds the path is 400 long, so objects whose surface is within 200 of
    // the point 200 ahead are kept.
    const Vector4 middle = Vector4Sum(position, Vector4Scaled(direction, half));
    for (SpaceObject* object : g_projectileWorld->GetObjects())
    {
        if (object != nullptr && object != owner_ && object->IsAlive() && object->DistanceToSurface(middle) < half)
            candidates_.push_back(object);
    }
}

std::int32_t Bullet::SubstepCount() const
{
    // A speed of 630 gives 630 / 60 + 1 = 11.5, cut to 11 sub-steps. The count depends on speed
    // alone, not on the frame time.
    const float count = params_->speed * (1.0f / kSubstepSpeed) + 1.0f;
    // A NaN count fails this comparison too and must not reach the integer conversion.
    if (!(count >= 1.0f))
        return 1;
    // Capped while still a float, because converting a value too large for the integer is
    // undefined.
    return static_cast<std::int32_t>(std::min(count, static_cast<float>(kMaxSubsteps)));
}

void Bullet::Update(float seconds)
{
    // Free and unlaunched projectiles, at 0 or -1, stop here, which keeps the code below from
    // using a missing entity or record.
    if (lifetime_ < kIdleLifetime)
        return;
    lifetime_ -= seconds;
    // ExpireNextUpdate sets exactly this threshold: that passes the idle test above, and any time
    // that passes then drops it below.
    if (lifetime_ < kEndingLifetime)
    {
        Release();
        return;
    }
    const std::int32_t substeps = SubstepCount();
    const float step = params_->speed * seconds / static_cast<float>(substeps);
    const float extraRadius = side_ == 0 ? kPlayerSideHitRadius : kOtherSideHitRadius;
    StretchOver(params_->speed * seconds);
    for (std::int32_t substep = 0; substep < substeps; ++substep)
    {
        // Taken before the move, so that the hit test covers the whole stretch between the two
        // positions.
        const Vector4 from = GetEntity()->position;
        Move(step);
        UpdateEntityMatrix();
        if (SpaceObject* victim = FindHitCandidate(from, extraRadius))
        {
            Hit(*victim);
            // Hit has freed the entity, so neither another sub-step nor the loop sound may follow.
            return;
        }
    }
    UpdateLoopSound();
}

void Bullet::StretchOver(float travelled)
{
    // A borrowed effect is shared by the cache and keeps its own scale.
    if (!ownedEntity_)
        return;
    const float scale = params_->scale;
    // A path of 21 units in one update stretches the 1.4-unit model 15 times; a shorter path than
    // the model leaves it at its normal length.
    const float stretch = std::max(1.0f, travelled / kBoltModelLength);
    ownedEntity_->SetScaleVector({scale, scale, scale * stretch, scale}, false);
}

void Bullet::UpdateEntityMatrix()
{
    if (GameEntity* entity = GetEntity())
        entity->UpdateWorldMatrix();
}

SpaceObject* Bullet::FindHitCandidate(const Vector4& from, float extraRadius)
{
    GameEntity* entity = GetEntity();
    if (entity == nullptr)
        return nullptr;
    // The first candidate in list order wins, not the nearest, when one sub-step touches several.
    for (SpaceObject* candidate : candidates_)
    {
        // Tested where the path passes nearest, so that a long step at a
        // low frame rate does not jump over the candidate.
        const Vector4 nearest = NearestOnSegment(from, entity->position, candidate->GetWorldCentre());
        bool hit = false;
        float distance = 0.0f;
        candidate->TestSphere(nearest, extraRadius, hit, distance);
        if (hit)
        {
            // The hit lands, and explodes, where the path met the candidate.
            entity->position = nearest;
            return candidate;
        }
    }
    return nullptr;
}

void Bullet::UpdateLoopSound()
{
    const GameEntity* entity = GetEntity();
    if (g_projectileSounds == nullptr || entity == nullptr || params_ == nullptr || params_->soundId < 1)
        return;
    const Vector4 velocity = Vector4Scaled(UnitOr(entity->forward, {0, 0, 1, 0}), params_->speed);
    // The velocity handed over is the forward axis times the record's speed, not a measured
    // movement.
    g_projectileSounds->UpdateLoopSound(loopSound_, entity->position, entity->forward, velocity, params_->soundId, true,
                                        1.0f);
}

void Bullet::StopLoopSound()
{
    if (g_projectileSounds != nullptr)
        g_projectileSounds->StopVoice(loopSound_);
}

void Bullet::Hit(SpaceObject& victim)
{
    const GameEntity* entity = GetEntity();
    if (params_ == nullptr || entity == nullptr)
    {
        Release();
        return;
    }
    // A copy, because the explosion needs the point after Release has given up the entity.
    const Vector4 hitPoint = entity->position;
    // A victim that died earlier still stops the shot and sets off the explosion, but takes no
    // damage and earns nobody a kill.
    if (victim.IsAlive())
    {
        const CombatShip* ship = CombatShip::Of(&victim);
        const bool sameSide =
            ship && PartyRelations::Instance().GetRelation(ship->GetParty(), side_) == PartyRelations::kSameSide;
        // Friendly fire never destroys: it only lands where the aimed part
        // and the shield can take it whole.
        if (!sameSide || params_->damage <= ship->GetTargetedPartHitPoints() + ship->GetShieldHitPoints())
            victim.ApplyDamage(hitPoint, params_->damage, side_ == 0, ship ? params_->useArmor : true);
        // Only the hit that ends a living victim is its kill.
        if (!victim.IsAlive())
        {
            SayKill();
            CreditKill(victim);
        }
    }
    const std::int32_t explosionId = params_->explosionId;
    Release();
    EffectPool::Instance().Spawn(hitPoint, explosionId);
}

void Bullet::SayKill() const
{
    // The cast gives null for a missing owner as well as for one that is not a Ship, and both stay
    // silent.
    const auto* ship = dynamic_cast<const Ship*>(owner_);
    if (ship != nullptr && ship->GetPilotVoiceId() > 0)
        Ship::Radio(RadioMessage::kPilotTargetDestroyed, ship->GetPilotVoiceId());
}

void Bullet::CreditKill(SpaceObject& victim) const
{
    if (g_projectileKills == nullptr)
        return;
    // Recorded before the ship test, so destroying something other than a ship also updates the
    // last kill's party.
    g_projectileKills->SetLastKillParty(side_);
    const CombatShip* ship = CombatShip::Of(&victim);
    if (ship == nullptr)
        return;
    // Who made each kill, for a count that differs from what a player saw.
    const bool playersShot = side_ == 0 && g_projectileKills->IsPlayersShot(owner_);
    DebugOutput::WriteFormatted("Ship %d of party %d destroyed by a shot of ship %d: %s", victim.GetShipId(),
                                ship->GetParty(), owner_ != nullptr ? owner_->GetShipId() : 0,
                                playersShot ? "the player's kill" : "not the player's kill");
    if (!playersShot)
        return;
    const ShipParams& record = ship->GetShipParams();
    // A hostile ship worth 50 counts as a kill and adds 50 points; one of party 0 takes 50 away
    // without counting; any other ship changes nothing.
    if (PartyRelations::Instance().GetRelation(0, ship->GetParty()) == PartyRelations::kHostile)
    {
        g_projectileKills->CountKill(record);
        g_projectileKills->AddPoints(record.reputationPoints);
    }
    else if (ship->GetParty() == 0)
    {
        g_projectileKills->AddPoints(-record.reputationPoints);
    }
}

// The record is kept, so its speed and ID can still be read. Releasing twice does no harm to the
// entity, as both pointers are cleared the first time.
void Bullet::Release()
{
    StopLoopSound();
    ReleaseEntity();
    lifetime_ = 0.0f;
    candidates_.clear();
    // The owner may be deleted before the projectile is fired again.
    owner_ = nullptr;
}

void Bullet::ReleaseEntity()
{
    ownedEntity_.reset();
    if (borrowedEffect_ != nullptr)
    {
        // A borrowed effect goes back through its own Release and is not deleted here; the pointer
        // is cleared so that it isn't handed back again.
        borrowedEffect_->Release();
        borrowedEffect_ = nullptr;
    }
}
