// Ship.cpp, one of the ship's jobs, in order: building a ship from its
// records (shield, flares, entity, docking bay, engines, turrets and
// cannons); placing, showing and towing; the frame's update and animation.
// The other jobs: ShipState.cpp (what the ship tells of itself, power
// transfers, its saved state, HUD messages and the pilot radio),
// ShipDamage.cpp (damage, dying and repair), ShipFlight.cpp (orders,
// steering and moving) and ShipAi.cpp (turrets, targeting, the AI states,
// the hyperjump, aim assist and hangar launches).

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
#include "game/world/ShipRules.h"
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
#include "scene/ModelObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

using ShipRules::IndexedKey;

namespace
{
    // A saved power of -1 stands for no value, so the newly built shield or engines keep the power
    // they started with.
    constexpr float kNoSavedPower = -1.0f;
    constexpr float kFullTurretHitPoints = -1.0f;
    // Smaller changes of the animation frame do not mark the model's pose for rebuilding.
    constexpr float kFrameEpsilon = 0.0001f;

    // On-screen messages: the doors while they move, a hit on the open
    // weak area, a salvage unit collected.
    constexpr std::int32_t kDoorsOpeningMessage = 80;
    constexpr std::int32_t kDoorsClosingMessage = 81;
    constexpr float kDoorsMessageSeconds = 3.0f;
    // Moves frame toward goal by at most step.
    float StepToward(float frame, float goal, float step)
    {
        // The clamp to the goal prevents swinging past it: from frame 10 toward 12 with a step of
        // 5 the result is 12, not 15.
        return frame < goal ? std::min(goal, frame + step) : std::max(goal, frame - step);
    }

    // Parties come from saves and mission files: one outside the relation
    // table belongs to no party mask.
    std::int32_t PartyMaskOf(std::int32_t party)
    {
        // The range check has to guard the shift, since shifting by a negative or too large count
        // is undefined. Party 0 gives mask 1 and party 1 gives mask 2.
        return party >= 0 && party < PartyRelations::kPartyCount ? 1 << party : 0;
    }
} // namespace

// The build order matters. The entity must exist before the bay, engines, mounts and weak area,
// which read its pose or dummies, and the mounts must be read before the turrets that stand on
// them. Saved state is restored once the parts exist, and the closing SyncParts brings them all to
// the final pose.
Ship::Ship(const ShipSurroundings& surroundings, const Vector4& position, std::int32_t shipId,
           const ShipParams& params, std::int32_t party, float yawDegrees, float pitchDegrees,
           ElementAttributes* saved)
    : surroundings_(surroundings), params_(params)
{
    SetShipId(shipId);
    SetParamsId(params.object.id);
    // Identical ships side by side should not move in step.
    if (params.shipsOnBoard == 0)
    {
        // Ship IDs 0 to 11 start at frames 0, 30, up to 330, and ID 12 is back at 0. The product
        // is 64-bit so that a large ID cannot overflow. A start past the end of the animation
        // falls back to 0: ID 5 gives 150, which a range ending at 100 turns into 0.
        const auto staggered = static_cast<float>((static_cast<std::int64_t>(shipId) * 30) % 360);
        animationFrame_ = staggered > params.animation.w ? 0.0f : staggered;
    }

    party_ = party;
    partyMask_ = PartyMaskOf(party);
    aiDistance_ = kStartAiDistance;
    spawnPoint_ = position;
    SetHitPoints(params.object.hitPoints);
    SetImmune(false);
    shipsOnBoard_ = params.shipsOnBoard;
    scannerId_ = params.scannerId;
    // The save can only replace a scanner the record already grants; a ship whose record has none
    // ignores the saved ID.
    if (saved != nullptr && scannerId_ > 0 && saved->Has("sg_scannerID"))
        scannerId_ = saved->GetInt("sg_scannerID");

    BuildShield(saved);
    BuildFlareLauncher(saved);
    BuildEntity(position, yawDegrees, pitchDegrees);
    interior_ = BuildFollowingModel(params.interior);
    namePlate_ = BuildFollowingModel(params.nameplate);
    auto shape = std::make_unique<ShapeInstance>();
    // A shape that fails to load is dropped here instead of being handed over half built.
    if (shape->Init(params.object.id, String(params.object.mesh), params.object.scale))
        SetCollisionShape(std::move(shape));
    BuildDockingBay();
    BuildEngines(saved);
    InitDamping();
    ReadCannonMounts();
    ReadWeakArea();
    BuildTurrets(saved);

    // This pointer does not own the turret. It stays valid while turrets_ grows, because the
    // vector moves the owning pointers and not the turrets, but replacing the turret must set it
    // anew.
    mainTurret_ = turrets_.empty() ? nullptr : turrets_.front().get();
    pickupRange_ = params.pickupRange;
    if (engines_ && !engines_->IsBoosting() && !engines_->IsJumping())
        engines_->SetDemandedThrottle(0.0f);

    if (saved != nullptr)
        RestoreState(*saved);
    SyncParts();
}

Ship::~Ship()
{
    // Neither the ships on this one's ropes nor its tower may keep
    // pointing at it.
    ReleaseTowed();
    // The tower erases this ship and its rope together, so its next sync does not place a deleted
    // ship.
    if (towCarrier_ != nullptr)
        towCarrier_->DetachTowed(*this);
}

void Ship::BuildShield(ElementAttributes* saved)
{
    // The record alone decides whether there is a shield; a saved shield ID changes which one it
    // is but cannot add one.
    if (params_.shieldId < 1)
        return;
    shield_ = std::make_unique<Shield>();
    const bool restored = saved != nullptr && saved->Has("sg_shieldID");
    // Setting the record fills the shield, so the saved power has to be applied afterwards or it
    // would be overwritten.
    shield_->SetRecord(restored ? saved->GetInt("sg_shieldID") : params_.shieldId);
    if (saved != nullptr && saved->Has("sg_shieldPower"))
    {
        const float power = saved->GetFloat("sg_shieldPower");
        if (power != kNoSavedPower)
            shield_->SetPower(power);
    }
}

void Ship::BuildFlareLauncher(ElementAttributes* saved)
{
    const bool restored = saved != nullptr && saved->Has("sg_flareCannonID");
    // Unlike the shield, a launcher named only by the save is built too, even when the ship's
    // record has none.
    if (params_.flareCannonId <= 0 && !restored)
        return;
    const std::int32_t id = restored ? saved->GetInt("sg_flareCannonID") : params_.flareCannonId;
    // A launcher whose record is gone still saves and holds no flares.
    flareLauncher_ = std::make_unique<FlareLauncher>();
    flareLauncher_->Init(ParameterDatabase::Instance().FindFlareCannon(id), this);
}

void Ship::BuildEntity(const Vector4& position, float yawDegrees, float pitchDegrees)
{
    GameEntity& entity = ResetEntity();
    entity.Init(position, yawDegrees, pitchDegrees, params_.object.scale, params_.object.mesh, params_.object.fx, true,
                false);
    if (ModelObject* model = entity.GetModel())
    {
        // A record without a distance keeps the model's own.
        if (params_.lodDistance > 0.0f)
            model->lodScale = params_.lodDistance;
        if (params_.castShadows == 0)
            model->flags &= ~(ModelSceneObject::kFlagLightShadow | ModelSceneObject::kFlagSunShadow);
        const Vector4 centre = entity.FindDummy("CENTER");
        // A CENTER at exactly the model's origin counts as absent, and the model keeps the centre
        // it was loaded with.
        if (centre.x != 0.0f || centre.y != 0.0f || centre.z != 0.0f)
        {
            model->lodCentre = centre;
            SetCentreOffset(centre);
        }
        // The model takes the staggered start frame at once. UpdateAnimation only writes the time
        // when the frame changes, so a ship with a still animation would otherwise never receive
        // it.
        model->time = animationFrame_;
        model->flags |= ModelSceneObject::kFlagPoseDirty;
    }
    // Runs after the centre offset is set, so that the offset is taken into account from the
    // start.
    UpdateCentre();
    const Vector4 dock = entity.FindDummy("DOCK");
    // The distance from the model's origin to its DOCK dummy: a dummy at (3, 0, 4) gives 5. A
    // length of 0 is taken as no dummy and replaced by the collision radius.
    dockDistance_ = std::sqrt(Dot3(dock, dock));
    if (dockDistance_ == 0.0f)
        dockDistance_ = params_.object.collisionRadius;
}

void Ship::BuildDockingBay()
{
    if (params_.hangar <= 0)
        return;
    dockingBay_ = std::make_unique<DockingBay>();
    dockingBay_->Build(params_.hangar, *GetEntity());
    dockingBay_->SetSalvagePrice(kNewBaySalvagePrice);
    dockingBay_->SetSalvageSold(0);
    dockingBay_->SetUpgradePrice(kNewBayUpgradePrice);
}

std::unique_ptr<GameEntity> Ship::BuildFollowingModel(const char* mesh) const
{
    // A record without this mesh yields null, which is why users of the interior and the name
    // plate test them first.
    if (mesh == nullptr)
        return nullptr;
    const GameEntity& entity = *GetEntity();
    auto model = std::make_unique<GameEntity>();
    // The zero angles do not last: Follow copies the ship's own axes over them right after.
    model->Init(entity.position, 0.0f, 0.0f, params_.object.scale, mesh, nullptr, true, false);
    Follow(*model, entity);
    return model;
}

void Ship::Follow(GameEntity& model, const GameEntity& leader)
{
    model.position = leader.position;
    model.forward = leader.forward;
    model.up = leader.up;
    // The pose fields alone do not move the model; its world matrix has to be rebuilt from them.
    model.UpdateWorldMatrix();
}

void Ship::BuildEngines(ElementAttributes* saved)
{
    if (params_.enginesId == 0)
        return;
    std::array<float, kMaxSavedEngineParts> savedHitPoints = {};
    std::size_t found = 0;
    std::int32_t id = params_.enginesId;
    if (saved != nullptr)
    {
        if (saved->Has("sg_enginesID"))
            id = saved->GetInt("sg_enginesID");
        for (int part = 0; part < kMaxSavedEngineParts; ++part)
        {
            const IndexedKey key("sg_enginesHP%d", part);
            if (saved->Has(key.text))
            {
                savedHitPoints[static_cast<std::size_t>(part)] = saved->GetFloat(key.text);
                ++found;
            }
        }
    }
    // A saved ID takes the place of the record's, with no way back: when its record cannot be
    // found the ship has no engines at all.
    EnginesParams* record = ParameterDatabase::Instance().FindEngines(id);
    if (record == nullptr)
        return;
    // With hit points saved for parts 0 to 2 the span holds three values; for a new ship it is
    // empty.
    MakeEngines(*record, std::span<const float>(savedHitPoints.data(), found));
    if (saved != nullptr && saved->Has("sg_enginesPower"))
    {
        const float power = saved->GetFloat("sg_enginesPower");
        if (power != kNoSavedPower)
            engines_->SetPower(power);
    }
}

// Serves both the first build and a later exchange of engines. The assignment destroys the old
// engines, so pointers obtained from GetEngines before it no longer hold.
void Ship::MakeEngines(EnginesParams& record, std::span<const float> savedHitPoints)
{
    engines_ = std::make_unique<ShipEngines>(surroundings_.effects, surroundings_.explosions, surroundings_.sounds);
    const GameEntity& entity = *GetEntity();
    engines_->Init(record, params_.object.scale, entity, *this, savedHitPoints);
    // Places the new engines right away, because an exchange during the game is not followed by a
    // SyncParts here.
    engines_->Place(entity.position, entity.forward, entity.up);
}

void Ship::ReadCannonMounts()
{
    const GameEntity& entity = *GetEntity();
    // Slots count from 0 but the dummies from 1, so slot 0 reads CANNON1. A slot without a dummy
    // keeps the default mount: the model's origin, facing along +z with +y up.
    for (int slot = 0; slot < ShipParams::kCannonSlots; ++slot)
    {
        const IndexedKey name("CANNON%d", slot + 1);
        Matrix4 dummy;
        if (!entity.FindDummyMatrix(name.text, dummy))
            continue;
        CannonMount& mount = cannonMounts_[static_cast<std::size_t>(slot)];
        // The dummy's place is in unscaled model units, so it is brought to the entity's scale
        // here; the axes are directions and stay as they are.
        mount.position = Vector4Scaled(dummy.rows[3], entity.GetScale());
        mount.position.w = 0.0f;
        mount.up = dummy.rows[1];
        mount.forward = dummy.rows[2];
    }
}

void Ship::ReadWeakArea()
{
    Matrix4 dummy;
    // The order of the tests means the dummy is looked up only for ships whose record carries
    // others; the matrix is used only when it was found.
    if (params_.shipsOnBoard <= 0 || !GetEntity()->FindDummyMatrix("WEAKAREA", dummy))
        return;
    hasWeakArea_ = true;
    // Two offsets are kept: the unscaled one in model units, and the scaled one that SyncParts
    // turns into a world position.
    weakAreaOffset_ = {dummy.rows[3].x, dummy.rows[3].y, dummy.rows[3].z, 0.0f};
    weakAreaScaledOffset_ = Vector4Scaled(weakAreaOffset_, params_.object.scale);
}

void Ship::BuildTurrets(ElementAttributes* saved)
{
    for (int slot = 0; slot < ShipParams::kCannonSlots; ++slot)
    {
        std::int32_t cannonId = params_.cannonIds[slot];
        float hitPoints = kFullTurretHitPoints;
        // A save lists turrets by their index, which the n-th key repeats.
        const IndexedKey idKey("sg_cannon%dID", slot);
        const IndexedKey hitPointsKey("sg_cannonHP%d", slot);
        if (saved != nullptr)
        {
            // With a save the record's cannons are not consulted at all: a missing key means no
            // turret, not the record's cannon.
            cannonId = saved->Has(idKey.text) ? saved->GetInt(idKey.text) : 0;
            if (saved->Has(hitPointsKey.text))
                hitPoints = saved->GetFloat(hitPointsKey.text);
        }
        if (cannonId < 1)
            continue;
        // The turret is appended, and AddCannon works out its mount from the number of turrets so
        // far, not from this loop's slot.
        Turret* turret = AddCannon(cannonId, hitPoints);
        if (turret == nullptr || saved == nullptr)
            continue;
        const IndexedKey ammoKey("sg_cannonAmmo%d", slot);
        const IndexedKey linkedKey("sg_cannonLinked%d", slot);
        if (saved->Has(ammoKey.text))
            turret->SetAmmunition(saved->GetInt(ammoKey.text));
        // A missing key switches salvo mode off, whereas missing ammunition leaves the new
        // turret's own count.
        turret->SetSalvoMode(saved->Has(linkedKey.text) && saved->GetBool(linkedKey.text));
    }
}

std::int32_t Ship::SlotOfTurret(std::size_t index) const
{
    std::size_t armed = 0;
    for (int slot = 0; slot < ShipParams::kCannonSlots; ++slot)
    {
        // The counter advances only on armed slots. With cannon IDs 5, 0, 7 and no more, turret 0
        // stands on slot 0 and turret 1 on slot 2.
        if (params_.cannonIds[slot] > 0 && armed++ == index)
            return slot;
    }
    return static_cast<std::int32_t>(index);
}

const Ship::CannonMount& Ship::MountOf(std::int32_t slot) const
{
    // Shared by all slots out of range, so that the returned reference outlives the call.
    static const CannonMount kUnmounted;
    if (slot < 0 || slot >= ShipParams::kCannonSlots)
        return kUnmounted;
    return cannonMounts_[static_cast<std::size_t>(slot)];
}

std::unique_ptr<Turret> Ship::MakeTurret(std::int32_t slot, std::int32_t cannonId, float hitPoints)
{
    // Gives null before anything of the ship has changed, so both callers can simply leave the
    // turrets as they are.
    CannonParams* cannon = ParameterDatabase::Instance().FindCannon(cannonId);
    if (cannon == nullptr)
        return nullptr;
    const CannonMount& mount = MountOf(slot);
    // A turret past the last slot has no entry in the angle table and gets a limit of 0 instead of
    // a read beyond its end.
    const float yawLimit = slot < ShipParams::kCannonSlots ? params_.angleRanges[slot] : 0.0f;
    auto turret = std::make_unique<Turret>(surroundings_.world);
    turret->Init(mount.position, mount.forward, mount.up, *this, *cannon, yawLimit, hitPoints);
    const GameEntity& entity = *GetEntity();
    turret->UpdatePlacement(entity.position, entity.forward, entity.up);
    return turret;
}

Turret* Ship::AddCannon(std::int32_t cannonId, float hitPoints)
{
    // The present number of turrets is the index the new one will have, so it has to be read
    // before the turret is added.
    std::unique_ptr<Turret> turret = MakeTurret(SlotOfTurret(turrets_.size()), cannonId, hitPoints);
    if (!turret)
        return nullptr;
    turrets_.push_back(std::move(turret));
    // The address stays good when more turrets are added, but not once ReplaceCannon swaps this
    // one out.
    return turrets_.back().get();
}

void Ship::ReplaceCannon(std::int32_t index, std::int32_t cannonId)
{
    // The negative test comes first, since the cast would turn -1 into a huge unsigned index.
    if (index < 0 || static_cast<std::size_t>(index) >= turrets_.size())
        return;
    std::unique_ptr<Turret> turret =
        MakeTurret(SlotOfTurret(static_cast<std::size_t>(index)), cannonId, kFullTurretHitPoints);
    if (!turret)
        return;
    std::unique_ptr<Turret>& old = turrets_[static_cast<std::size_t>(index)];
    // Must be settled before the assignment below, which deletes the old turret that mainTurret_
    // may point at.
    const bool wasMain = mainTurret_ != nullptr && old->GetParams()->id == mainTurret_->GetParams()->id;
    old = std::move(turret);
    if (wasMain)
        mainTurret_ = old.get();
}

void Ship::SetEngines(std::int32_t enginesId)
{
    // An unknown ID leaves the present engines in place. The empty list means no saved hit points
    // are carried over to the new ones.
    if (EnginesParams* record = ParameterDatabase::Instance().FindEngines(enginesId))
        MakeEngines(*record, {});
}

void Ship::SetFlareCannon(std::int32_t flareCannonId)
{
    // Unlike the launcher built with the ship, one without a record is not installed here; the
    // present launcher stays.
    const FlareCannonParams* record = ParameterDatabase::Instance().FindFlareCannon(flareCannonId);
    if (record == nullptr)
        return;
    flareLauncher_ = std::make_unique<FlareLauncher>();
    flareLauncher_->Init(record, this);
}

void Ship::SetParty(std::int32_t party)
{
    party_ = party;
    partyMask_ = PartyMaskOf(party);
    // A target chosen under the old party may be a friend under the new one, so the ship and each
    // turret let go of theirs.
    target_ = nullptr;
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->ClearTarget();
}

void Ship::SyncParts()
{
    GameEntity* entity = GetEntity();
    if (entity == nullptr)
        return;
    // The world matrix goes first, because the weak area's world position and the parts placed
    // below depend on the entity's current pose.
    entity->UpdateWorldMatrix();
    UpdateCentre();
    MarkShapeUnsynced();
    weakAreaPosition_ = LocalToWorld(weakAreaScaledOffset_);
    if (dockingBay_)
        dockingBay_->UpdatePlacement(entity->position, entity->forward, entity->up);
    if (engines_)
        engines_->Place(entity->position, entity->forward, entity->up);
    if (interior_)
        Follow(*interior_, *entity);
    if (namePlate_)
        Follow(*namePlate_, *entity);
    if (deathExplosion_ != nullptr)
        Follow(*deathExplosion_, *entity);
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->UpdatePlacement(entity->position, entity->forward, entity->up);
    // Each towed ship is placed through SetTransform, which runs its own SyncParts and so moves
    // whatever it tows in turn. Towing must therefore never form a ring, or this would not end.
    UpdateTowedShips();
}

void Ship::SetPosition(const Vector4& position)
{
    if (GetEntity() == nullptr)
        return;
    GetEntity()->position = position;
    SyncParts();
}

void Ship::SetTransform(const Vector4& position, const Vector4& forward, const Vector4& up)
{
    GameEntity* entity = GetEntity();
    entity->position = position;
    // The axes are brought to unit length, as rope distances and the parts' placement are measured
    // along them.
    entity->forward = Normalize3(forward);
    entity->up = Normalize3(up);
    SyncParts();
}

void Ship::PlaceAtSpawnPoint()
{
    // A ship with a carrier is not sent to its spawn point.
    if (carrier_ != nullptr)
        return;
    Vector4 point = spawnPoint_;
    point.w = 0.0f;
    const float distance = std::sqrt(Dot3(point, point));
    // Points farther out are pulled in along their own direction: (3000, 0, 4000) is 5000 away, is
    // scaled by 0.24 and becomes (720, 0, 960), which is 1200 away. The stored spawn point itself
    // is not changed.
    if (distance > kSpawnRadius)
        point = Vector4Scaled(point, kSpawnRadius / distance);
    GetEntity()->position = {point.x, point.y, point.z, spawnPoint_.w};
    SyncParts();
}

void Ship::Show()
{
    if (IsRemoved())
        return;
    for (std::unique_ptr<GameEntity>& rope : ropeModels_)
        rope->Show();
    // Behind closed doors the interior stays hidden; OpenHangarDoors shows it when they start to
    // move.
    if (interior_ && hangarDoorState_ != kDoorsClosed)
        interior_->Show();
    if (namePlate_)
        namePlate_->Show();
    SpaceObject::Show();
    if (engines_)
        engines_->ShowAll();
    // A bay hostile to the player shows no way in.
    if (dockingBay_ && PartyRelations::Instance().GetRelation(party_, 0) != PartyRelations::kHostile)
        dockingBay_->ShowBeacon();
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->Show();
}

void Ship::Hide()
{
    if (interior_)
        interior_->Hide();
    if (namePlate_)
        namePlate_->Hide();
    for (std::unique_ptr<GameEntity>& rope : ropeModels_)
        rope->Hide();
    SpaceObject::Hide();
    if (engines_)
        engines_->HideAll();
    if (dockingBay_)
        dockingBay_->HideBeacon();
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->Hide();
}

void Ship::AttachTowed(Ship& ship)
{
    // A second attach of the same ship is ignored, which keeps one rope for each entry in the
    // list.
    if (std::find(towedShips_.begin(), towedShips_.end(), &ship) != towedShips_.end())
        return;
    // towedShips_ and ropeModels_ run in parallel: the rope at an index belongs to the ship at
    // that index, so both must grow and shrink together.
    towedShips_.push_back(&ship);
    ship.towCarrier_ = this;
    auto rope = std::make_unique<GameEntity>();
    const GameEntity& entity = *GetEntity();
    rope->Init(entity.position, 0.0f, 0.0f, params_.object.scale, params_.ropes, nullptr, true, false);
    Follow(*rope, entity);
    ropeModels_.push_back(std::move(rope));
    UpdateTowedShips();
}

void Ship::UpdateTowedShips()
{
    const GameEntity* entity = GetEntity();
    if (entity == nullptr)
        return;
    for (std::size_t index = 0; index < towedShips_.size(); ++index)
    {
        // With a hook distance of 10 and a rope length of 30, the ships hang 10, 40 and 70 behind
        // the tower.
        const float distance = params_.ropeHookDistance + static_cast<float>(index) * params_.ropeLength;
        const Vector4 place = Vector4Sum(entity->position, Vector4Scaled(entity->forward, -distance));
        towedShips_[index]->SetTransform(place, entity->forward, entity->up);
        GameEntity& rope = *ropeModels_[index];
        rope.position = place;
        rope.forward = entity->forward;
        rope.up = entity->up;
        rope.UpdateWorldMatrix();
    }
}

void Ship::DetachTowed(Ship& ship)
{
    const auto towed = std::find(towedShips_.begin(), towedShips_.end(), &ship);
    if (towed == towedShips_.end())
        return;
    // The index is taken before the erase, which invalidates the iterator, and is then used to
    // remove the matching rope.
    const auto index = towed - towedShips_.begin();
    towedShips_.erase(towed);
    ropeModels_.erase(ropeModels_.begin() + index);
    ship.towCarrier_ = nullptr;
}

void Ship::ReleaseTowed()
{
    // The ships stay where they are and only lose their link; it is cut before the list that
    // reaches them is emptied.
    for (Ship* ship : towedShips_)
        ship->towCarrier_ = nullptr;
    towedShips_.clear();
    ropeModels_.clear();
}

void Ship::RemoveLaunchedShips()
{
    for (Ship* ship : launchedShips_)
    {
        // Counted before the ship is marked as removed. Of three launched fighters with one
        // destroyed, two return to the count.
        if (ship->IsAlive())
            ++shipsOnBoard_;
        ship->Hide();
        ship->SetRemoved(true);
    }
    launchedShips_.clear();
}

void Ship::ForgetShip(const Ship& gone)
{
    if (target_ == &gone)
        target_ = nullptr;
    if (carrier_ == &gone)
        carrier_ = nullptr;
    std::erase(launchedShips_, &gone);
    ForgetContact(gone);
    for (std::unique_ptr<Turret>& turret : turrets_)
    {
        // Only turrets aiming at the ship that goes are reset; the others keep their targets.
        if (turret->GetTarget() == &gone)
            turret->ClearTarget();
    }
    if (dockingBay_)
        dockingBay_->ReleaseSlot(&gone);
}

void Ship::OpenHangarDoors()
{
    // Closing doors are not refused: they turn round and open from the frame they have reached.
    if (hangarDoorState_ == kDoorsOpen || hangarDoorState_ == kDoorsOpening)
        return;
    hangarDoorState_ = kDoorsOpening;
    if (interior_ && !IsRemoved())
        interior_->Show();
}

void Ship::CloseHangarDoors()
{
    if (hangarDoorState_ == kDoorsClosed || hangarDoorState_ == kDoorsClosing)
        return;
    // The interior is left visible here, since it can be seen until the doors are shut;
    // UpdateHangarDoors hides it at the end.
    hangarDoorState_ = kDoorsClosing;
}

void Ship::Update(float seconds)
{
    if (IsRemoved())
        return;
    if (collisionCooldown_ > 0.0f)
        collisionCooldown_ -= seconds;
    // Cleared ahead of the frame's steps, and before the dying branch, so that a hit is not
    // reported a second frame.
    hitThisFrame_ = false;
    // Anything below 1 counts as dying, so a ship at 0.5 hit points cannot regenerate its way
    // back: this branch returns before the repair below.
    if (GetHitPoints() < 1.0f)
    {
        UpdateDying(seconds);
        return;
    }
    const float fullHitPoints = params_.object.hitPoints;
    if (GetHitPoints() < fullHitPoints && params_.object.hitPointsRegeneration > 0.0f)
        SetHitPoints(GetHitPoints() + params_.object.hitPointsRegeneration * seconds);
    if (engines_)
    {
        engines_->Update(seconds);
        // Added to the input rather than assigned, so a jolt from the engines does not wipe out
        // roll that was already asked for.
        rollInput_ += engines_->GetTurnJolt();
    }
    if (shield_)
        shield_->Regenerate(seconds);
    if (dockingBay_)
        dockingBay_->ReleaseDocked();
    UpdateAnimation(seconds);
    if (aiState_ != kDockedState)
        UpdateTurrets(seconds);
    // The tower moves a towed ship.
    if (towCarrier_ != nullptr)
        return;
    // A towed ship has returned by now: its engines, shield, animation and turrets still run, but
    // not its targeting, zone rules, launches, AI or flight.
    bool engaged = false;
    if (tactic_ == 1 && !turrets_.empty())
        engaged = UpdateTargeting(seconds);
    if (!engaged)
        ApplyZoneRules();
    UpdateHangarLaunch(seconds);
    // The test for a docked ship comes after this step, so it sees a state set here and not the
    // one the frame began with.
    RunAiState(seconds);
    // A docked ship rests in its place, which its carrier moves: flying, it
    // would be pushed out of the carrier's hull.
    if (aiState_ != kDockedState)
        Fly(seconds);
    if (party_ == 0 && aiState_ == kFreeFlightState)
        UpdateAimAssist();
}

bool Ship::FoldsAnimation() const
{
    // Engines may be absent, so they are tested before they are asked.
    const bool boostingOrJumping = engines_ && (engines_->IsBoosting() || engines_->IsJumping());
    return carrier_ != nullptr || boostingOrJumping || aiState_ == kDockingState || aiState_ == kJumpStartState ||
           aiState_ == kJumpState;
}

void Ship::UpdateAnimation(float seconds)
{
    ModelObject* model = GetEntity() != nullptr ? GetEntity()->GetModel() : nullptr;
    if (model == nullptr)
        return;
    const Vector4& range = params_.animation;
    const float before = animationFrame_;
    const float step = kAnimationFramesPerSecond * seconds;
    // The animation range holds two spans. From z to w is a loop while no ships are on board, and
    // the travel of the hangar doors; from x to y is a pose that folds and unfolds.
    if (range.w - range.z > 1.0f && shipsOnBoard_ == 0)
    {
        animationFrame_ += step;
        // The loop restarts exactly at z: with a span of 10 to 40, frame 39.5 and a step of 1
        // reach 40.5 and go back to 10.
        if (animationFrame_ > range.w)
            animationFrame_ = range.z;
    }
    else if (range.y - range.x >= 1.0f)
    {
        // Moves one step toward x when folding and toward y otherwise, and rests at the end it
        // reaches. In a tenth of a second the pose moves 3 frames.
        animationFrame_ = FoldsAnimation() ? std::max(range.x, animationFrame_ - step)
                                           : std::min(range.y, animationFrame_ + step);
    }
    // A main turret whose record names a frame draws the model toward it, on top of the step
    // already made above.
    if (mainTurret_ != nullptr && mainTurret_->GetParams() != nullptr && mainTurret_->GetParams()->frame > 0)
        animationFrame_ = StepToward(animationFrame_, static_cast<float>(mainTurret_->GetParams()->frame), step);
    UpdateHangarDoors(seconds);
    // Compared with the frame from before all the steps, the doors' included, so a model at rest
    // does not have its pose rebuilt.
    if (std::fabs(animationFrame_ - before) > kFrameEpsilon)
    {
        model->time = animationFrame_;
        model->flags |= ModelSceneObject::kFlagPoseDirty;
    }
}

void Ship::UpdateHangarDoors(float seconds)
{
    const Vector4& range = params_.animation;
    // Shut doors leave the frame to the other animation, and a range ending below 1 has no door
    // frames to play.
    if (range.w < 1.0f || hangarDoorState_ == kDoorsClosed)
        return;
    // Doors move at 5 frames a second, so a span of 20 frames takes four seconds.
    const float step = kDoorFramesPerSecond * seconds;
    if (hangarDoorState_ == kDoorsClosing)
    {
        animationFrame_ -= step;
        if (animationFrame_ <= range.z)
        {
            // Set to the exact end, because the last step usually overshoots; the state, the
            // interior and the message then change in the same frame.
            animationFrame_ = range.z;
            hangarDoorState_ = kDoorsClosed;
            if (interior_)
                interior_->Hide();
            RemoveMessage(kDoorsClosingMessage);
            return;
        }
        ShowMessage(kDoorsClosingMessage, kDoorsMessageSeconds);
    }
    else if (hangarDoorState_ == kDoorsOpening)
    {
        // Opening mirrors closing up to w. Once open, neither branch applies and the doors hold
        // that frame until they are told to close.
        animationFrame_ += step;
        if (animationFrame_ >= range.w)
        {
            animationFrame_ = range.w;
            hangarDoorState_ = kDoorsOpen;
            RemoveMessage(kDoorsOpeningMessage);
            return;
        }
        ShowMessage(kDoorsOpeningMessage, kDoorsMessageSeconds);
    }
}
