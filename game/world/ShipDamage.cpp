// ShipDamage.cpp, the ship's job of taking damage, in order: hits on the
// hull and its parts, armour and the weak area; dying, debris and dropped
// items; collisions; repair.

#include "game/world/Ship.h"

#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/FlareLauncher.h"
#include "game/world/GameEntity.h"
#include "game/world/HudMessageSink.h"
#include "game/world/Missile.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/RadioSink.h"
#include "game/world/ShapeInstance.h"
#include "game/world/Shield.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/Turret.h"
#include "game/world/Vec4ValueConversions.h"
#include "game/world/WorldObjects.h"
#include "game/world/WorldSoundPlayer.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "core/Matrix4.h"
#include "core/RuntimeRandom.h"
#include "core/String.h"
#include "core/VectorMath.h"
#include "platform/DebugOutput.h"
#include "scene/ModelObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace
{
    // Hits within this much of the hull's hit points kill.
    constexpr float kLethalMargin = 2.0f;
    // Armour above this stops a hit against armour completely.
    constexpr std::int32_t kFullArmour = 99;
    // Applied after armour, so a hit of 50 against armour 99 works out at 0.5 and still takes a
    // whole point.
    constexpr float kMinimumHit = 1.0f;
    // Ships die drifting at least this fast; the player's own ship at
    // least the next, and more slowly than it flew above it.
    constexpr float kSlowestDeathSpeed = 0.1f;
    // Replaces a speed below kSlowestDeathSpeed: a ship standing still drifts at 0.3, while one
    // flying at 0.15 keeps its 0.15.
    constexpr float kStillDeathSpeed = 0.3f;
    constexpr float kPlayerDeathSpeed = 3.0f;
    constexpr float kPlayerDeathSpeedScale = 0.25f;
    // Lower bound for the record's destroyTimeout, so that the death timer starts above zero even
    // when the data gives none.
    constexpr float kShortestDeath = 0.1f;
    // A death with the final explosion at once.
    constexpr float kInstantDeath = 0.01f;
    // The weak area's half extents, model units.
    constexpr float kWeakAreaHalfX = 0.907f;
    constexpr float kWeakAreaHalfY = 0.529f;
    constexpr float kWeakAreaHalfZ = 1.325f;
    // Collisions of the player's side: slow ones brake, fast ones hurt.
    constexpr float kGentleCollisionThrottle = 0.8f;
    constexpr float kCollisionBraking = 0.95f;
    constexpr float kCollisionCooldownSeconds = 2.0f;
    // The cooldown starts at 2 and a new hurting collision is let through once it has dropped
    // below this, not at zero.
    constexpr float kCollisionCooldownReady = 1.0f;
    constexpr float kCollisionThrottle = 0.5f;
    constexpr float kCollisionDamage = 20.0f;
    // Power a docked ship gets back, each for the shield and the engines.
    constexpr float kRepairPower = 1000.0f;

    // The runtime's percentage test: chance 1 always, 0 never.
    bool RollChance(float chance)
    {
        // The chance is cut down to whole percent: 0.255 becomes 25 and succeeds for rolls 0 to
        // 24, and anything below 0.01 never succeeds.
        return static_cast<std::int32_t>(GetRuntimeRandom().Next() % 100u) < static_cast<std::int32_t>(chance * 100.0f);
    }

    float RollBetween(float low, float high)
    {
        return static_cast<float>(GetRuntimeRandom().Next()) * (1.0f / static_cast<float>(RuntimeRandom::kMax)) *
                   (high - low) +
               low;
    }

    // The record holds eight kinds of piece; a maximum below the minimum
    // gives the minimum.
    std::int32_t DebrisCount(const ShipPartsParams& record)
    {
        // Wide enough for any two counts the data may hold.
        std::int64_t count = record.partsMin;
        // The maximum itself is not reached: partsMin 3 and partsMax 6 give 3, 4 or 5 pieces.
        // Equal limits give a spread of 0, and the test below then also avoids a modulo by zero.
        const std::int64_t spread = static_cast<std::int64_t>(record.partsMax) - record.partsMin;
        if (spread > 0)
            count += GetRuntimeRandom().Next() % static_cast<std::uint64_t>(spread);
        // ScatterDebris uses the piece number as an index into the record's objects, so the count
        // must not exceed kPieceKinds.
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, ShipPartsParams::kPieceKinds));
    }
    constexpr std::int32_t kWeakAreaMessage = 60;
    constexpr float kWeakAreaMessageSeconds = 1.0f;
} // namespace

// Returns true when the hull was spared: the ship is removed or docked, the shield absorbed the
// hit, or full armour stopped it. A hull hit, a killing hit and a ship already at zero hit points
// all give false.
bool Ship::ApplyDamage(const Vector4& hitPoint, float damage, bool fromPlayer, bool againstArmour)
{
    if (GetHitPoints() <= 0.0f)
        return false;
    // A ship parked in a hangar is out of the fight until it launches.
    if (IsRemoved() || aiState_ == kDockedState)
        return true;
    // Set before the shield is asked, so an absorbed hit counts as a hit too.
    hitThisFrame_ = true;
    if (Player* player = GetFlyingPlayer())
        player->OnHit(damage);
    if (tactic_ == 1 && params_.evade > 0)
        Evade();
    if (shield_ && shield_->GetPower() > 1.0f && shield_->Absorb(damage))
    {
        SayShieldHit();
        return true;
    }
    // Turrets and engines get the damage before the hull's armour reduces it; they can be lost
    // even when the armour below stops the hit for the hull.
    if (!IsImmune())
        DamageParts(hitPoint, damage, fromPlayer);
    // Worked out even when againstArmour is false, because the call also shows the weak area
    // message.
    const std::int32_t armour = ArmourAgainst(hitPoint);
    if (againstArmour)
    {
        // Has to return before the minimum hit is applied, or full armour would still let one
        // point through.
        if (armour > kFullArmour)
            return true;
        // Armour is a percentage taken off: armour 40 turns a hit of 10 into 6.
        damage = static_cast<float>(100 - armour) * damage * 0.01f;
    }
    damage = std::max(damage, kMinimumHit);
    // With 12 hit points a hit of 10 already kills, so a ship that survives a hit is left with
    // more than 2. An immune ship keeps its hit points unchanged here instead of dying.
    if (GetHitPoints() <= damage + kLethalMargin)
    {
        if (!IsImmune())
        {
            SayDying();
            Destroy();
        }
        return false;
    }
    SetHitPoints(GetHitPoints() - damage);
    SayHullHit();
    return false;
}

void Ship::DamageParts(const Vector4& hitPoint, float damage, bool fromPlayer)
{
    bool partLost = false;
    // The call stands left of the || on purpose: the other way round, the first lost turret would
    // keep the remaining ones from being hit.
    for (std::unique_ptr<Turret>& turret : turrets_)
        partLost = turret->TakeDamage(hitPoint, damage, fromPlayer) || partLost;
    if (engines_)
        partLost = engines_->ApplyDamage(hitPoint, damage) || partLost;
    // The targeted part may be the one just lost, so targeting falls back to the hull without
    // checking which part it was.
    if (partLost)
    {
        targetedPartKind_ = kHull;
        targetedPartIndex_ = 0;
        surroundings_.world.ResetPlayerTargetedPart();
    }
}

std::int32_t Ship::ArmourAgainst(const Vector4& hitPoint)
{
    const GameEntity& entity = *GetEntity();
    std::int32_t armour = params_.armor;
    // The sign of the distance along the ship's own up axis picks the half, so the top stays the
    // top however the ship is rolled. A point level with the centre counts as top.
    if (params_.armorTop != params_.armor && Dot3(Vector4Difference(hitPoint, entity.position), entity.up) >= 0.0f)
        armour = params_.armorTop;
    // Any door state other than closed opens the weak area, and it overrides both armour values.
    if (hasWeakArea_ && hangarDoorState_ != kDoorsClosed && WeakAreaHit(hitPoint))
    {
        armour = 0;
        ShowMessage(kWeakAreaMessage, kWeakAreaMessageSeconds);
    }
    return armour;
}

bool Ship::WeakAreaHit(const Vector4& point) const
{
    const GameEntity* entity = GetEntity();
    if (entity == nullptr)
        return false;
    Matrix4 inverse;
    Vector4 determinant;
    // Taking the point into the ship's model space turns the test into a plain box check, whatever
    // way the ship faces. The point needs w = 1 for the translation to apply.
    MatrixInverse(inverse, determinant, entity->GetWorldMatrix());
    const Vector4 world = {point.x, point.y, point.z, 1.0f};
    const Vector4 local = Vector4Difference(TransformRowVector(world, inverse), weakAreaOffset_);
    return std::fabs(local.x) <= kWeakAreaHalfX && std::fabs(local.y) <= kWeakAreaHalfY &&
           std::fabs(local.z) <= kWeakAreaHalfZ;
}

// Only starts the death: the ship stays in the world until UpdateDying has run the timer down and
// calls FinishDying. Zero hit points make ApplyDamage return early from here on, so a dying ship
// is not destroyed twice.
void Ship::Destroy()
{
    ShipRegistry::Instance().AddDestroyed(GetShipId(), false);
    deathSpeed_ = GetEngineSpeed();
    if (deathSpeed_ < kSlowestDeathSpeed)
        deathSpeed_ = kStillDeathSpeed;
    if (party_ == 0)
    {
        if (Player* player = GetFlyingPlayer())
            player->SetViewMode(ChaseCamera::kChase);
        deathSpeed_ = std::max(deathSpeed_, kPlayerDeathSpeed);
        // Only a quarter of the speed above 3 is kept: 7 becomes 4, and 3 or less becomes 3.
        deathSpeed_ = (deathSpeed_ - kPlayerDeathSpeed) * kPlayerDeathSpeedScale + kPlayerDeathSpeed;
    }
    SetHitPoints(0.0f);
    deathTimer_ = std::max(params_.destroyTimeout, kShortestDeath);
    if (engines_)
        engines_->StopAllEffects();
    // On success the ship gets no explosion that follows it; a frame of 0.01 seconds or longer
    // runs the timer out in a single UpdateDying.
    if (RollChance(params_.finalExplosionChance))
    {
        deathTimer_ = kInstantDeath;
        return;
    }
    const GameEntity& entity = *GetEntity();
    if (ParameterDatabase::Instance().FindExplosion(params_.object.explosionId) == nullptr)
        return;
    deathExplosion_ = surroundings_.explosions.Spawn(entity.position, params_.object.explosionId);
    if (deathExplosion_ == nullptr)
        return;
    deathExplosion_->SetScale(1.0f, false);
    Follow(*deathExplosion_, entity);
}

// Must not be called again once the ship is removed: with the timer run out it goes straight to
// FinishDying, which would repeat the explosion, the drop and the debris.
void Ship::UpdateDying(float seconds)
{
    if (deathTimer_ > 0.0f)
    {
        deathTimer_ -= seconds;
        GameEntity& entity = *GetEntity();
        if (params_.rollSpeed != 0.0f)
            entity.RotateAroundForward(params_.rollSpeed * seconds);
        entity.MoveForward(deathSpeed_ * seconds);
        // Tested after the move, at the new position. Damage to the dying ship itself ends at the
        // hit point check in ApplyDamage.
        CheckCollision();
        SyncParts();
        if (deathTimer_ > 0.0f)
            return;
    }
    FinishDying();
}

void Ship::FinishDying()
{
    deathExplosion_ = nullptr;
    // Both directions of a tow are undone: whoever carries this ship lets go of it, and this ship
    // lets go of what it tows.
    if (towCarrier_ != nullptr)
        towCarrier_->ReleaseTowed();
    ReleaseTowed();
    const GameEntity& entity = *GetEntity();
    if (CachedEffect* explosion = surroundings_.explosions.Spawn(entity.position, params_.explosionDestroyed))
    {
        explosion->SetScale(1.0f, false);
        Follow(*explosion, entity);
    }
    if (RollChance(params_.dropChance))
        DropItem(entity);
    if (engines_)
        engines_->DestroyParts();
    ScatterDebris();
    Hide();
    SetRemoved(true);
}

// Turns the ship's own entity from piece to piece to aim them, so whatever depends on the ship's
// facing has to be done before this call.
void Ship::ScatterDebris()
{
    const ShipPartsParams* record = ParameterDatabase::Instance().FindShipParts(params_.wreckId);
    if (record == nullptr)
        return;
    const std::int32_t count = DebrisCount(*record);
    GameEntity& ship = *GetEntity();
    for (std::int32_t piece = 0; piece < count; ++piece)
    {
        SpaceObject* object = SpecialObjectPools::Instance().Get(record->objects[piece]);
        if (object == nullptr)
            continue;
        WorldObjects::Instance().AddToWorld(object, true);
        // A piece the pool hands out again may have been shot to pieces.
        object->RefreshFromParams();
        object->SetShipId(piece + 1);
        object->SetPosition(Vector4Sum(ship.position, record->position));
        const float lift = RollBetween(record->speedMin, record->speedMax);
        // Each piece keeps the wreck's forward drift and adds a random speed along the ship's
        // current up axis.
        const Vector4 velocity = Vector4Sum(Vector4Scaled(ship.forward, deathSpeed_), Vector4Scaled(ship.up, lift));
        object->SetVelocity(velocity);
        const float speed = std::sqrt(Dot3(velocity, velocity));
        // Starts the piece record->distance away along its flight: a speed of 4 and a distance of
        // 8 move it by twice its velocity. A piece at rest has no direction and stays put.
        if (speed > 0.0f)
            object->Move(Vector4Scaled(velocity, record->distance / speed));
        // The next piece leaves in another direction.
        ship.RotateAroundForward(2.0f * std::numbers::pi_v<float> / static_cast<float>(count));
        // The turn above shares out a full circle, a quarter turn each for four pieces; this
        // random turn breaks up the even pattern.
        ship.RotateAroundUp(RollBetween(0.0f, 1.0f));
        object->SetRollRate(RollBetween(record->rollSpeedMin, record->rollSpeedMax));
        object->SetPitchRate(RollBetween(record->turnSpeedMin, record->turnSpeedMax));
        object->Show();
        object->GetEntity()->UpdateWorldMatrix();
        object->SyncCollisionShape();
    }
}

void Ship::DropItem(const GameEntity& at)
{
    SpaceObject* item = SpecialObjectPools::Instance().Get(params_.dropId);
    if (item == nullptr)
        return;
    item->RefreshFromParams();
    item->SetPosition(at.position);
    item->Show();
    WorldObjects::Instance().AddObject(item);
    Radio(RadioMessage::kSalvageDetected, RadioMessage::kShipVoice);
}

void Ship::CheckCollision()
{
    MarkShapeUnsynced();
    if (!params_.testCollision)
        return;
    SpaceObject* other = nullptr;
    // The ship reacts only if it belongs to party 0 and has engines; for others the search has no
    // further result here.
    if (!FindCollision(WorldObjects::Instance().GetObjects(), other) || other == nullptr || party_ != 0 || !engines_)
        return;
    const float throttle = engines_->GetThrottle();
    if (throttle <= kGentleCollisionThrottle)
    {
        // Lowers the demand a little on each colliding check: from a throttle of 0.8 the engines
        // are asked for 0.76.
        engines_->SetDemandedThrottle(throttle * kCollisionBraking);
        return;
    }
    // While the cooldown lasts, a fast collision neither brakes nor hurts again, so one long
    // contact does not cost damage every frame.
    if (collisionCooldown_ >= kCollisionCooldownReady)
        return;
    collisionCooldown_ = kCollisionCooldownSeconds;
    engines_->SetDemandedThrottle(kCollisionThrottle);
    const Vector4 position = GetEntity()->position;
    surroundings_.explosions.Spawn(position, params_.explosionCollision);
    // Read before the damage, so that a ship already dying is not reported as destroyed here.
    const bool otherWasAlive = other->IsAlive();
    other->ApplyDamage(position, kCollisionDamage, true, true);
    // The hit point is this ship's own centre, which ArmourAgainst counts as the top half, so
    // armorTop applies where it differs from armor.
    ApplyDamage(position, kCollisionDamage, false, true);
    // Only shots earn kills: say who a collision killed.
    if (otherWasAlive && !other->IsAlive())
        DebugOutput::WriteFormatted("Ship %d destroyed in a collision with ship %d: no one's kill", other->GetShipId(),
                                    GetShipId());
}

void Ship::Repair()
{
    RestoreHitPoints();
    if (shield_)
        shield_->AddPower(kRepairPower);
    // ShipEngines::AddPower stops at the record's maximum and returns what did not fit, which is
    // ignored here.
    if (engines_)
        engines_->AddPower(kRepairPower);
    if (flareLauncher_)
        flareLauncher_->Init(flareLauncher_->GetParams(), this);
    for (std::unique_ptr<Turret>& turret : turrets_)
    {
        // A turret without params has no maxShots to refill from and keeps the ammunition it has.
        if (turret->GetParams() != nullptr)
            turret->SetAmmunition(turret->GetParams()->maxShots);
    }
}
