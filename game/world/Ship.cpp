// Ship.cpp, in order: building a ship from its records (shield, flares,
// entity, docking bay, engines, turrets and cannons); placing, showing and
// towing; the frame's update and animation; what the ship tells of itself
// (hit points, engines, targeted parts); power transfers; its saved state;
// HUD messages and the pilot radio; damage, dying and repair; orders and
// steering; targeting and the AI states; the hyperjump; aim assist; hangar
// launches.

#include "game/world/Ship.h"

#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/FlareLauncher.h"
#include "game/world/GameEntity.h"
#include "game/world/HudMessageSink.h"
#include "game/world/RadioSink.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/Missile.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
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
#include "scene/ModelObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

namespace
{
    // Translated once by the game; empty until then.
    WString g_enginePartName;
    WString g_cannonName;

    constexpr float kNoSavedPower = -1.0f;
    // The ship ID a saved ship was attacking.
    constexpr const char* kSavedAttackKey = "sg_attackID";
    constexpr float kFullTurretHitPoints = -1.0f;
    // The shield takes power only below this fraction, the engines below
    // the next, and a store gives power only above the last.
    constexpr float kShieldFullFraction = 0.99f;
    constexpr float kEnginesFullFraction = 0.98f;
    constexpr float kEmptyFraction = 0.02f;

    // What the pilot says when energy goes to the system.
    std::int32_t PowerTransferMessage(PowerSystem receiver)
    {
        switch (receiver)
        {
        case PowerSystem::kEngines:
            return RadioMessage::kPowerToEngines;
        case PowerSystem::kShield:
            return RadioMessage::kPowerToShields;
        case PowerSystem::kWeapons:
            return RadioMessage::kPowerToWeapons;
        }
        return RadioMessage::kPowerToWeapons;
    }

    constexpr float kFrameEpsilon = 0.0001f;

    HudMessageSink* g_hudMessages = nullptr;
    RadioSink* g_radio = nullptr;
    // Its ships report as the mission's target; below these hull shares
    // they say it is critical or damaged.
    constexpr std::int32_t kMissionTargetParty = 3;
    constexpr float kCriticalHullShare = 0.25f;
    constexpr float kDamagedHullShare = 0.8f;
    // The player's ship warns when its shield or hull falls below half.
    constexpr float kWarningShare = 0.5f;

    // Hits within this much of the hull's hit points kill.
    constexpr float kLethalMargin = 2.0f;
    // Armour above this stops a hit against armour completely.
    constexpr std::int32_t kFullArmour = 99;
    constexpr float kMinimumHit = 1.0f;
    // Ships die drifting at least this fast; the player's own ship at
    // least the next, and more slowly than it flew above it.
    constexpr float kSlowestDeathSpeed = 0.1f;
    constexpr float kStillDeathSpeed = 0.3f;
    constexpr float kPlayerDeathSpeed = 3.0f;
    constexpr float kPlayerDeathSpeedScale = 0.25f;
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
    constexpr float kCollisionCooldownReady = 1.0f;
    constexpr float kCollisionThrottle = 0.5f;
    constexpr float kCollisionDamage = 20.0f;
    // Power a docked ship gets back, each for the shield and the engines.
    constexpr float kRepairPower = 1000.0f;

    // The runtime's percentage test: chance 1 always, 0 never.
    bool RollChance(float chance)
    {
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
        const std::int64_t spread = static_cast<std::int64_t>(record.partsMax) - record.partsMin;
        if (spread > 0)
            count += GetRuntimeRandom().Next() % static_cast<std::uint64_t>(spread);
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, ShipPartsParams::kPieceKinds));
    }
    // On-screen messages: the doors while they move, a hit on the open
    // weak area, a salvage unit collected.
    constexpr std::int32_t kDoorsOpeningMessage = 80;
    constexpr std::int32_t kDoorsClosingMessage = 81;
    constexpr float kDoorsMessageSeconds = 3.0f;
    constexpr std::int32_t kWeakAreaMessage = 60;
    constexpr float kWeakAreaMessageSeconds = 1.0f;
    constexpr std::int32_t kSalvageMessage = 41;
    constexpr std::int32_t kSalvageMessageMaximum = 5;
    constexpr float kSalvageMessageSeconds = 3.0f;

    // Attribute names with an index, as the SHIP element writes them.
    struct IndexedKey
    {
        IndexedKey(const char* format, int index) { std::snprintf(text, sizeof text, format, index); }
        char text[32];
    };

    float SpaceDistance(const Vector4& a, const Vector4& b)
    {
        Vector4 offset = Vector4Difference(a, b);
        offset.w = 0.0f;
        return std::sqrt(Dot3(offset, offset));
    }

    // Moves frame toward goal by at most step.
    float StepToward(float frame, float goal, float step)
    {
        return frame < goal ? std::min(goal, frame + step) : std::max(goal, frame - step);
    }

    // Parties come from saves and mission files: one outside the relation
    // table belongs to no party mask.
    std::int32_t PartyMaskOf(std::int32_t party)
    {
        return party >= 0 && party < PartyRelations::kPartyCount ? 1 << party : 0;
    }
}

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
    if (saved != nullptr && scannerId_ > 0 && saved->Has("sg_scannerID"))
        scannerId_ = saved->GetInt("sg_scannerID");

    BuildShield(saved);
    BuildFlareLauncher(saved);
    BuildEntity(position, yawDegrees, pitchDegrees);
    interior_ = BuildFollowingModel(params.interior);
    namePlate_ = BuildFollowingModel(params.nameplate);
    auto shape = std::make_unique<ShapeInstance>();
    if (shape->Init(params.object.id, String(params.object.mesh), params.object.scale))
        SetCollisionShape(std::move(shape));
    BuildDockingBay();
    BuildEngines(saved);
    InitDamping();
    ReadCannonMounts();
    ReadWeakArea();
    BuildTurrets(saved);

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
    if (towCarrier_ != nullptr)
        towCarrier_->DetachTowed(*this);
}

void Ship::SetPartNames(const WString& engineName, const WString& cannonName)
{
    g_enginePartName = engineName;
    g_cannonName = cannonName;
}

void Ship::BuildShield(ElementAttributes* saved)
{
    if (params_.shieldId < 1)
        return;
    shield_ = std::make_unique<Shield>();
    const bool restored = saved != nullptr && saved->Has("sg_shieldID");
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
        if (centre.x != 0.0f || centre.y != 0.0f || centre.z != 0.0f)
        {
            model->lodCentre = centre;
            SetCentreOffset(centre);
        }
        model->time = animationFrame_;
        model->flags |= ModelSceneObject::kFlagPoseDirty;
    }
    UpdateCentre();
    const Vector4 dock = entity.FindDummy("DOCK");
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
    if (mesh == nullptr)
        return nullptr;
    const GameEntity& entity = *GetEntity();
    auto model = std::make_unique<GameEntity>();
    model->Init(entity.position, 0.0f, 0.0f, params_.object.scale, mesh, nullptr, true, false);
    Follow(*model, entity);
    return model;
}

void Ship::Follow(GameEntity& model, const GameEntity& leader)
{
    model.position = leader.position;
    model.forward = leader.forward;
    model.up = leader.up;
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
    EnginesParams* record = ParameterDatabase::Instance().FindEngines(id);
    if (record == nullptr)
        return;
    MakeEngines(*record, std::span<const float>(savedHitPoints.data(), found));
    if (saved != nullptr && saved->Has("sg_enginesPower"))
    {
        const float power = saved->GetFloat("sg_enginesPower");
        if (power != kNoSavedPower)
            engines_->SetPower(power);
    }
}

void Ship::MakeEngines(EnginesParams& record, std::span<const float> savedHitPoints)
{
    engines_ = std::make_unique<ShipEngines>(surroundings_.effects, surroundings_.explosions, surroundings_.sounds);
    const GameEntity& entity = *GetEntity();
    engines_->Init(record, params_.object.scale, entity, *this, savedHitPoints);
    engines_->Place(entity.position, entity.forward, entity.up);
}

void Ship::ReadCannonMounts()
{
    const GameEntity& entity = *GetEntity();
    for (int slot = 0; slot < ShipParams::kCannonSlots; ++slot)
    {
        const IndexedKey name("CANNON%d", slot + 1);
        Matrix4 dummy;
        if (!entity.FindDummyMatrix(name.text, dummy))
            continue;
        CannonMount& mount = cannonMounts_[static_cast<std::size_t>(slot)];
        mount.position = Vector4Scaled(dummy.rows[3], entity.GetScale());
        mount.position.w = 0.0f;
        mount.up = dummy.rows[1];
        mount.forward = dummy.rows[2];
    }
}

void Ship::ReadWeakArea()
{
    Matrix4 dummy;
    if (params_.shipsOnBoard <= 0 || !GetEntity()->FindDummyMatrix("WEAKAREA", dummy))
        return;
    hasWeakArea_ = true;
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
            cannonId = saved->Has(idKey.text) ? saved->GetInt(idKey.text) : 0;
            if (saved->Has(hitPointsKey.text))
                hitPoints = saved->GetFloat(hitPointsKey.text);
        }
        if (cannonId < 1)
            continue;
        Turret* turret = AddCannon(cannonId, hitPoints);
        if (turret == nullptr || saved == nullptr)
            continue;
        const IndexedKey ammoKey("sg_cannonAmmo%d", slot);
        const IndexedKey linkedKey("sg_cannonLinked%d", slot);
        if (saved->Has(ammoKey.text))
            turret->SetAmmunition(saved->GetInt(ammoKey.text));
        turret->SetSalvoMode(saved->Has(linkedKey.text) && saved->GetBool(linkedKey.text));
    }
}

void Ship::RestoreState(ElementAttributes& saved)
{
    if (saved.Has("sg_hp"))
        SetHitPoints(saved.GetFloat("sg_hp"));
    if (saved.Has("sg_up") && saved.Has("sg_dir"))
    {
        const Vector4 up = Normalize3(Vector4FromValue(saved.GetVector("sg_up")));
        const Vector4 forward = Normalize3(Vector4FromValue(saved.GetVector("sg_dir")));
        // A damaged save's axes without length would leave no orientation
        // at all: the given angles stay.
        if (Dot3(up, up) > 0.0f && Dot3(forward, forward) > 0.0f)
        {
            GameEntity& entity = *GetEntity();
            entity.up = up;
            entity.forward = forward;
            entity.UpdateWorldMatrix();
        }
    }
    if (saved.Has("sg_storage"))
        storage_ = saved.GetInt("sg_storage");
    if (saved.Has(kSavedAttackKey))
        savedTargetId_ = saved.GetInt(kSavedAttackKey);
    if (dockingBay_)
    {
        if (saved.Has("sg_dock_salvagePrice"))
            dockingBay_->SetSalvagePrice(saved.GetInt("sg_dock_salvagePrice"));
        if (saved.Has("sg_dock_salvageSold"))
            dockingBay_->SetSalvageSold(saved.GetInt("sg_dock_salvageSold"));
        if (saved.Has("sg_dock_upgradePrice"))
            dockingBay_->SetUpgradePrice(saved.GetFloat("sg_dock_upgradePrice"));
    }
}

std::int32_t Ship::SlotOfTurret(std::size_t index) const
{
    std::size_t armed = 0;
    for (int slot = 0; slot < ShipParams::kCannonSlots; ++slot)
    {
        if (params_.cannonIds[slot] > 0 && armed++ == index)
            return slot;
    }
    return static_cast<std::int32_t>(index);
}

const Ship::CannonMount& Ship::MountOf(std::int32_t slot) const
{
    static const CannonMount kUnmounted;
    if (slot < 0 || slot >= ShipParams::kCannonSlots)
        return kUnmounted;
    return cannonMounts_[static_cast<std::size_t>(slot)];
}

std::unique_ptr<Turret> Ship::MakeTurret(std::int32_t slot, std::int32_t cannonId, float hitPoints)
{
    CannonParams* cannon = ParameterDatabase::Instance().FindCannon(cannonId);
    if (cannon == nullptr)
        return nullptr;
    const CannonMount& mount = MountOf(slot);
    const float yawLimit = slot < ShipParams::kCannonSlots ? params_.angleRanges[slot] : 0.0f;
    auto turret = std::make_unique<Turret>(surroundings_.world);
    turret->Init(mount.position, mount.forward, mount.up, *this, *cannon, yawLimit, hitPoints);
    const GameEntity& entity = *GetEntity();
    turret->UpdatePlacement(entity.position, entity.forward, entity.up);
    return turret;
}

Turret* Ship::AddCannon(std::int32_t cannonId, float hitPoints)
{
    std::unique_ptr<Turret> turret = MakeTurret(SlotOfTurret(turrets_.size()), cannonId, hitPoints);
    if (!turret)
        return nullptr;
    turrets_.push_back(std::move(turret));
    return turrets_.back().get();
}

void Ship::ReplaceCannon(std::int32_t index, std::int32_t cannonId)
{
    if (index < 0 || static_cast<std::size_t>(index) >= turrets_.size())
        return;
    std::unique_ptr<Turret> turret =
        MakeTurret(SlotOfTurret(static_cast<std::size_t>(index)), cannonId, kFullTurretHitPoints);
    if (!turret)
        return;
    std::unique_ptr<Turret>& old = turrets_[static_cast<std::size_t>(index)];
    const bool wasMain = mainTurret_ != nullptr && old->GetParams()->id == mainTurret_->GetParams()->id;
    old = std::move(turret);
    if (wasMain)
        mainTurret_ = old.get();
}

void Ship::SetEngines(std::int32_t enginesId)
{
    if (EnginesParams* record = ParameterDatabase::Instance().FindEngines(enginesId))
        MakeEngines(*record, {});
}

void Ship::SetFlareCannon(std::int32_t flareCannonId)
{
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
    target_ = nullptr;
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->ClearTarget();
}

void Ship::SyncParts()
{
    GameEntity* entity = GetEntity();
    if (entity == nullptr)
        return;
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
    entity->forward = Normalize3(forward);
    entity->up = Normalize3(up);
    SyncParts();
}

void Ship::PlaceAtSpawnPoint()
{
    if (carrier_ != nullptr)
        return;
    Vector4 point = spawnPoint_;
    point.w = 0.0f;
    const float distance = std::sqrt(Dot3(point, point));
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
    if (std::find(towedShips_.begin(), towedShips_.end(), &ship) != towedShips_.end())
        return;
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
    const auto index = towed - towedShips_.begin();
    towedShips_.erase(towed);
    ropeModels_.erase(ropeModels_.begin() + index);
    ship.towCarrier_ = nullptr;
}

void Ship::ReleaseTowed()
{
    for (Ship* ship : towedShips_)
        ship->towCarrier_ = nullptr;
    towedShips_.clear();
    ropeModels_.clear();
}

void Ship::RemoveLaunchedShips()
{
    for (Ship* ship : launchedShips_)
    {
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
        if (turret->GetTarget() == &gone)
            turret->ClearTarget();
    }
    if (dockingBay_)
        dockingBay_->ReleaseSlot(&gone);
}

void Ship::OpenHangarDoors()
{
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
    hangarDoorState_ = kDoorsClosing;
}

void Ship::Update(float seconds)
{
    if (IsRemoved())
        return;
    if (collisionCooldown_ > 0.0f)
        collisionCooldown_ -= seconds;
    hitThisFrame_ = false;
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
    bool engaged = false;
    if (tactic_ == 1 && !turrets_.empty())
        engaged = UpdateTargeting(seconds);
    if (!engaged)
        ApplyZoneRules();
    UpdateHangarLaunch(seconds);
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
    if (range.w - range.z > 1.0f && shipsOnBoard_ == 0)
    {
        animationFrame_ += step;
        if (animationFrame_ > range.w)
            animationFrame_ = range.z;
    }
    else if (range.y - range.x >= 1.0f)
    {
        animationFrame_ = FoldsAnimation() ? std::max(range.x, animationFrame_ - step)
                                           : std::min(range.y, animationFrame_ + step);
    }
    if (mainTurret_ != nullptr && mainTurret_->GetParams() != nullptr && mainTurret_->GetParams()->frame > 0)
        animationFrame_ = StepToward(animationFrame_, static_cast<float>(mainTurret_->GetParams()->frame), step);
    UpdateHangarDoors(seconds);
    if (std::fabs(animationFrame_ - before) > kFrameEpsilon)
    {
        model->time = animationFrame_;
        model->flags |= ModelSceneObject::kFlagPoseDirty;
    }
}

void Ship::UpdateHangarDoors(float seconds)
{
    const Vector4& range = params_.animation;
    if (range.w < 1.0f || hangarDoorState_ == kDoorsClosed)
        return;
    const float step = kDoorFramesPerSecond * seconds;
    if (hangarDoorState_ == kDoorsClosing)
    {
        animationFrame_ -= step;
        if (animationFrame_ <= range.z)
        {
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

bool Ship::BlocksCamera() const
{
    return params_.shipClass == 2;
}

float Ship::GetRadius() const
{
    return params_.object.collisionRadius;
}

bool Ship::IsEnginePartTargeted() const
{
    return targetedPartKind_ == kEnginePart && engines_ && targetedPartIndex_ < engines_->CountLivingParts();
}

const Turret* Ship::GetTargetedTurret() const
{
    if (targetedPartKind_ != kTurret || targetedPartIndex_ < 0 ||
        static_cast<std::size_t>(targetedPartIndex_) >= turrets_.size())
        return nullptr;
    return turrets_[static_cast<std::size_t>(targetedPartIndex_)].get();
}

float Ship::GetHitPointFraction() const
{
    if (IsEnginePartTargeted())
        return engines_->GetLivingPartFraction(targetedPartIndex_);
    if (const Turret* turret = GetTargetedTurret())
    {
        const std::int32_t full = turret->GetParams() ? turret->GetParams()->hitPoints : 0;
        return full > 0 ? turret->GetHitPoints() / static_cast<float>(full) : 0.0f;
    }
    return params_.object.hitPoints > 0.0f ? GetHitPoints() / params_.object.hitPoints : 0.0f;
}

float Ship::GetShieldFraction() const
{
    return shield_ ? shield_->GetFraction() : 0.0f;
}

std::int32_t Ship::GetCursorId() const
{
    if (const Turret* turret = GetTargetedTurret(); turret != nullptr && turret->GetParams() != nullptr)
        return turret->GetParams()->cursorId;
    if (IsEnginePartTargeted() && engines_->GetRecord() != nullptr)
        return engines_->GetRecord()->cursorId;
    return params_.object.cursorId;
}

Vector4 Ship::GetAimPoint() const
{
    if (const Turret* turret = GetTargetedTurret(); turret != nullptr && turret->GetTurretEntity() != nullptr)
        return turret->GetTurretEntity()->position;
    if (IsEnginePartTargeted())
    {
        if (const GameEntity* part = engines_->GetLivingPartModel(targetedPartIndex_))
            return part->position;
    }
    return hasWeakArea_ ? weakAreaPosition_ : GetWorldCentre();
}

Vector4 Ship::GetDockingPoint() const
{
    return dockingBay_ ? dockingBay_->GetPosition() : GetAimPoint();
}

float Ship::GetTargetedPartHitPoints() const
{
    if (IsEnginePartTargeted())
        return engines_->GetLivingPartHitPoints(targetedPartIndex_);
    if (const Turret* turret = GetTargetedTurret())
        return turret->GetHitPoints();
    return GetHitPoints();
}

void Ship::OnMissileLaunched(Missile& missile)
{
    if (party_ != 0)
    {
        if (flareLauncher_)
            flareLauncher_->OnIncomingMissile(missile);
        return;
    }
    Player* player = GetFlyingPlayer();
    if (player == nullptr)
        return;
    // The player is warned of one homing missile at a time; any other one
    // fired meanwhile flies straight on.
    if (player->GetIncomingMissile() == nullptr)
        player->SetIncomingMissile(&missile);
    else
        missile.SetMode(Missile::kModeUnguided);
}


Vector4 Ship::GetCollectorPosition() const
{
    return GetEntity() != nullptr ? GetEntity()->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void Ship::AddStorage(std::int32_t amount)
{
    if (amount == PickupCollector::kSalvageStorage)
    {
        ++storage_;
        if (Player* player = GetFlyingPlayer())
            player->AddSalvage();
        surroundings_.sounds.PlaySound(params_.collectSoundId);
        if (g_hudMessages != nullptr)
            g_hudMessages->Add(kSalvageMessage, 0, 0, kSalvageMessageMaximum, 0, kSalvageMessageSeconds, true);
        Radio(RadioMessage::kSalvageCollected, pilotVoiceId_);
        return;
    }
    storage_ = std::max(0, storage_ + amount);
    if (amount > 0)
        Radio(RadioMessage::kSalvageCollected, pilotVoiceId_);
}

void Ship::RefillAmmunition()
{
    for (std::unique_ptr<Turret>& turret : turrets_)
    {
        if (turret->GetParams() != nullptr)
            turret->SetAmmunition(turret->GetParams()->maxShots);
    }
    if (flareLauncher_)
        flareLauncher_->Init(flareLauncher_->GetParams(), this);
    surroundings_.sounds.PlaySound(params_.collectSoundId);
    Radio(RadioMessage::kAmmunitionCollected, RadioMessage::kShipVoice);
}

void Ship::RestoreHitPoints()
{
    SetHitPoints(params_.object.hitPoints);
}

std::int32_t Ship::GetShieldId() const
{
    return shield_ ? shield_->GetId() : 0;
}

float Ship::GetShieldPower() const
{
    return shield_ ? shield_->GetPower() : 0.0f;
}

float Ship::GetEngineSpeed() const
{
    return engines_ ? engines_->GetSpeed() : 0.0f;
}

float Ship::GetThrottle() const
{
    return engines_ ? engines_->GetThrottle() : 0.0f;
}

float Ship::GetEngineHealth() const
{
    return engines_ ? engines_->GetHealth() : 1.0f;
}

float Ship::GetEnginePowerFraction() const
{
    return engines_ ? engines_->GetPowerFraction() : 0.0f;
}

std::int32_t Ship::GetEnginesId() const
{
    return engines_ ? engines_->GetEnginesId() : 0;
}

void Ship::SetThrottle(float value)
{
    if (engines_)
        engines_->SetThrottle(value);
}

void Ship::SetReverse(float value)
{
    if (!engines_)
        return;
    if (engines_->IsBoosting())
        engines_->ToggleBoost();
    engines_->SetDemandedThrottle(std::clamp(-value, -1.0f, 0.0f));
}

void Ship::ToggleBoost()
{
    if (engines_)
        engines_->ToggleBoost();
}

bool Ship::CanDock() const
{
    return params_.canDock;
}

std::int32_t Ship::GetClass() const
{
    return params_.shipClass;
}

bool Ship::HasName() const
{
    return params_.name.hasName;
}

std::int32_t Ship::GetStorageCapacity() const
{
    return params_.storage;
}

std::int32_t Ship::GetCollectSoundId() const
{
    return params_.collectSoundId;
}

std::int32_t Ship::GetFlareCount() const
{
    return flareLauncher_ ? flareLauncher_->GetFlaresLeft() : 0;
}

std::int32_t Ship::GetTurretCannonId(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= turrets_.size())
        return 0;
    const CannonParams* cannon = turrets_[static_cast<std::size_t>(index)]->GetParams();
    return cannon ? cannon->id : 0;
}

std::int32_t Ship::GetCannonAmmo(std::int32_t index) const
{
    if (index < 0)
        return mainTurret_ ? mainTurret_->GetAmmunition() : 0;
    if (static_cast<std::size_t>(index) >= turrets_.size())
        return 0;
    return turrets_[static_cast<std::size_t>(index)]->GetAmmunition();
}

bool Ship::IsTargetable(const Turret& turret)
{
    return turret.GetHitPoints() > 0.0f && turret.GetParams() != nullptr && turret.GetParams()->immune == 0;
}

std::int32_t Ship::CountLivingTurrets() const
{
    return static_cast<std::int32_t>(std::count_if(turrets_.begin(), turrets_.end(),
                                                   [](const std::unique_ptr<Turret>& turret) {
                                                       return IsTargetable(*turret);
                                                   }));
}

bool Ship::MainTurretHasTargetPicture() const
{
    return mainTurret_ != nullptr && mainTurret_->GetParams() != nullptr && mainTurret_->GetParams()->targetQuadId > 0;
}

void Ship::PlaceTurrets()
{
    const GameEntity& entity = *GetEntity();
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->UpdatePlacement(entity.position, entity.forward, entity.up);
}

Vector4 Ship::GetPointAhead(float seconds) const
{
    const GameEntity& entity = *GetEntity();
    return Vector4Sum(entity.position, Vector4Scaled(entity.forward, GetEngineSpeed() * seconds));
}

std::int32_t Ship::CountTargetableParts() const
{
    return (engines_ ? engines_->CountLivingParts() : 0) + CountLivingTurrets();
}

void Ship::SelectTargetedPart(std::int32_t number)
{
    targetedPartKind_ = kHull;
    targetedPartIndex_ = 0;
    const std::int32_t engineParts = engines_ ? engines_->CountLivingParts() : 0;
    if (number < 1)
        return;
    if (number <= engineParts)
    {
        targetedPartKind_ = kEnginePart;
        targetedPartIndex_ = number - 1;
        return;
    }
    std::int32_t wanted = number - engineParts;
    for (std::size_t index = 0; index < turrets_.size(); ++index)
    {
        if (IsTargetable(*turrets_[index]) && --wanted == 0)
        {
            targetedPartKind_ = kTurret;
            targetedPartIndex_ = static_cast<std::int32_t>(index);
            return;
        }
    }
}

std::int32_t Ship::NearestTargetablePart(const Vector4& point) const
{
    std::int32_t nearest = 0;
    float nearestDistance = kPartSearchDistance;
    std::int32_t number = 0;
    const std::int32_t engineParts = engines_ ? engines_->CountLivingParts() : 0;
    for (std::int32_t part = 0; part < engineParts; ++part)
    {
        ++number;
        const GameEntity* model = engines_->GetLivingPartModel(part);
        if (model == nullptr)
            continue;
        const float distance = SpaceDistance(model->position, point);
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = number;
        }
    }
    for (const std::unique_ptr<Turret>& turret : turrets_)
    {
        if (!IsTargetable(*turret))
            continue;
        ++number;
        const GameEntity* model = turret->GetTurretEntity();
        if (model == nullptr)
            continue;
        const float distance = SpaceDistance(model->position, point);
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = number;
        }
    }
    return nearest;
}

std::int32_t Ship::GetTargetedPartArmor() const
{
    if (const Turret* turret = GetTargetedTurret(); turret != nullptr && turret->GetParams() != nullptr)
        return turret->GetParams()->armor;
    if (IsEnginePartTargeted() && engines_->GetRecord() != nullptr)
        return engines_->GetRecord()->armor;
    return params_.armor;
}

WString Ship::GetTargetedPartName(bool partName) const
{
    if (partName && IsEnginePartTargeted())
        return g_enginePartName;
    if (partName && GetTargetedTurret() != nullptr)
        return g_cannonName;
    return params_.name.hasName ? params_.name.name : WString();
}

bool Ship::MainTurretHasEnergy() const
{
    return mainTurret_ != nullptr && mainTurret_->GetAmmunition() > 0 && mainTurret_->GetParams() != nullptr &&
           mainTurret_->GetParams()->reloadDelay > 0.0f;
}

bool Ship::CanTakePower(PowerSystem system) const
{
    switch (system)
    {
    case PowerSystem::kEngines:
        return engines_ && engines_->GetPowerFraction() <= kEnginesFullFraction;
    case PowerSystem::kShield:
        return shield_ && shield_->GetFraction() <= kShieldFullFraction;
    case PowerSystem::kWeapons:
        return mainTurret_ != nullptr && mainTurret_->IsReloading();
    }
    return false;
}

float Ship::DrawPower(PowerSystem system)
{
    switch (system)
    {
    case PowerSystem::kEngines:
        if (!engines_ || engines_->GetPowerFraction() <= kEmptyFraction)
            return 0.0f;
        {
            const float amount = std::min(engines_->GetPower(), kEnergyUnit);
            engines_->SetPower(engines_->GetPower() - amount);
            return amount;
        }
    case PowerSystem::kShield:
        if (!shield_ || shield_->GetFraction() <= kEmptyFraction)
            return 0.0f;
        {
            const float amount = std::min(shield_->GetPower(), kEnergyUnit);
            shield_->SetPower(shield_->GetPower() - amount);
            return amount;
        }
    case PowerSystem::kWeapons:
        return MainTurretHasEnergy() ? mainTurret_->DrainEnergy(kEnergyUnit) : 0.0f;
    }
    return 0.0f;
}

float Ship::FeedPower(PowerSystem system, float amount)
{
    switch (system)
    {
    case PowerSystem::kEngines:
        return engines_->AddPower(amount);
    case PowerSystem::kShield:
        return shield_->AddPower(amount);
    case PowerSystem::kWeapons:
        return mainTurret_->AddEnergy(amount);
    }
    return amount;
}

void Ship::TransferPower(PowerSystem receiver)
{
    if (!CanTakePower(receiver))
        return;
    if (party_ == 0)
        Radio(PowerTransferMessage(receiver), RadioMessage::kShipVoice);
    for (PowerSystem giver : {PowerSystem::kEngines, PowerSystem::kShield, PowerSystem::kWeapons})
    {
        if (giver == receiver)
            continue;
        const float amount = DrawPower(giver);
        if (amount > 0.0f)
            FeedPower(giver, FeedPower(receiver, amount));
    }
}

void Ship::WriteState(DataWriter& writer) const
{
    const GameEntity& entity = *GetEntity();
    writer.BeginElement("SHIP");
    writer.PushDepth();
    writer.WriteI32("ID", GetShipId());
    writer.WriteI32("tierID", tierId_);
    writer.WriteI32("party", party_);
    writer.WriteI32("pilotVoiceID", pilotVoiceId_);
    writer.WriteI32("paramID", params_.object.id);
    writer.WriteI32("tactic", tactic_);
    writer.WriteI32("immune", IsImmune() ? 1 : 0);
    writer.WriteVector("pos", Vec4ValueFrom(entity.position));
    const Ship* hangar = towCarrier_ != nullptr ? towCarrier_ : carrier_;
    writer.WriteI32("inHangar", hangar != nullptr ? hangar->GetShipId() : 0);
    writer.WriteFloat("sg_hp", GetHitPoints());
    writer.WriteVector("sg_up", Vec4ValueFrom(entity.up));
    writer.WriteVector("sg_dir", Vec4ValueFrom(entity.forward));
    writer.WriteI32("sg_storage", storage_);
    if (dockingBay_)
    {
        writer.WriteI32("sg_dock_salvagePrice", dockingBay_->GetSalvagePrice());
        writer.WriteI32("sg_dock_salvageSold", dockingBay_->GetSalvageSold());
        writer.WriteFloat("sg_dock_upgradePrice", dockingBay_->GetUpgradePrice());
    }
    writer.WriteI32("sg_scannerID", scannerId_);
    if (shield_)
    {
        writer.WriteI32("sg_shieldID", shield_->GetId());
        writer.WriteFloat("sg_shieldPower", shield_->GetPower());
    }
    if (flareLauncher_)
        writer.WriteI32("sg_flareCannonID", flareLauncher_->GetParams() ? flareLauncher_->GetParams()->id : 0);
    if (engines_)
    {
        writer.WriteI32("sg_enginesID", engines_->GetEnginesId());
        writer.WriteFloat("sg_enginesPower", engines_->GetPower());
        if (playerShip_)
            writer.WriteFloat("sg_enginesSpeedPercent", engines_->GetThrottle());
        for (std::int32_t part = 0; part < engines_->GetPartCount(); ++part)
            writer.WriteFloat(IndexedKey("sg_enginesHP%d", part).text, engines_->GetPartHitPoints(part));
    }
    for (std::size_t index = 0; index < turrets_.size(); ++index)
    {
        const Turret& turret = *turrets_[index];
        const int number = static_cast<int>(index);
        writer.WriteI32(IndexedKey("sg_cannon%dID", number).text, turret.GetParams() ? turret.GetParams()->id : 0);
        writer.WriteI32(IndexedKey("sg_cannonAmmo%d", number).text, turret.GetAmmunition());
        writer.WriteBool(IndexedKey("sg_cannonLinked%d", number).text, turret.IsSalvoMode());
        writer.WriteFloat(IndexedKey("sg_cannonHP%d", number).text, turret.GetHitPoints());
    }
    // Ships placed by a mission only follow orders once restored: the one
    // they were attacking must come back with them. A ship that only holds
    // a target for its turrets (an idle carrier) was attacking nobody. The
    // player's target is the player's to pick again.
    if (aiState_ == kAttackState && target_ != nullptr && target_->IsAlive() && !playerShip_)
        writer.WriteI32(kSavedAttackKey, target_->GetShipId());
    writer.EndElement();
}

void Ship::StoreTargetId()
{
    savedTargetId_ = target_ != nullptr ? target_->GetShipId() : 0;
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->ClearTarget();
}

void Ship::RestoreTargetId()
{
    if (savedTargetId_ > 0)
        target_ = ShipRegistry::Instance().FindShip(savedTargetId_);
}

void Ship::ResumeSavedAttack(Ship* savedTarget)
{
    savedTargetId_ = 0;
    if (savedTarget != nullptr && savedTarget != this && savedTarget->IsAlive())
        SetOrder(savedTarget->GetEntity()->position, kOrderAttack, savedTarget, 0.0f);
}

void Ship::AimAtTarget()
{
    fireHeld_ = true;
    const GameEntity& entity = *GetEntity();
    aiPoint_ = target_ != nullptr && target_->GetEntity() != nullptr
                   ? target_->GetEntity()->position
                   : Vector4Sum(entity.position, Vector4Scaled(entity.forward, 20.0f));
}

Player* Ship::GetFlyingPlayer() const
{
    Player* player = WorldObjects::Instance().GetPlayer();
    return player != nullptr && player->GetShip() == this ? player : nullptr;
}

void Ship::SetHudMessages(HudMessageSink* messages)
{
    g_hudMessages = messages;
}

HudMessageSink* Ship::GetHudMessages()
{
    return g_hudMessages;
}

void Ship::ShowMessage(std::int32_t number, float duration)
{
    if (g_hudMessages != nullptr && !g_hudMessages->Contains(number))
        g_hudMessages->Add(number, 0, 0, 0, 0, duration, true);
}

void Ship::RemoveMessage(std::int32_t number)
{
    if (g_hudMessages != nullptr)
        g_hudMessages->RemoveAll(number);
}

void Ship::SetRadio(RadioSink* radio)
{
    g_radio = radio;
}

RadioSink* Ship::GetRadio()
{
    return g_radio;
}

void Ship::Radio(std::int32_t message, std::int32_t voice)
{
    if (g_radio != nullptr)
        g_radio->PlayMessage(message, voice);
}

void Ship::SayShieldHit() const
{
    if (pilotVoiceId_ <= 0)
        return;
    if (party_ == kMissionTargetParty)
        Radio(RadioMessage::kMissionTargetUnderAttack, RadioMessage::kShipVoice);
    else if (party_ == 0 && shield_ && shield_->GetFraction() < kWarningShare)
        Radio(RadioMessage::kShieldsLow, RadioMessage::kShipVoice);
    else
        Radio(RadioMessage::kPilotHit, pilotVoiceId_);
}

void Ship::SayHullHit() const
{
    if (pilotVoiceId_ <= 0)
        return;
    const float full = params_.object.hitPoints;
    const float left = GetHitPoints();
    if (party_ == kMissionTargetParty)
    {
        if (left < kCriticalHullShare * full)
            Radio(RadioMessage::kMissionTargetCritical, RadioMessage::kShipVoice);
        else if (left < kDamagedHullShare * full)
            Radio(RadioMessage::kMissionTargetHullDamaged, RadioMessage::kShipVoice);
        else if (!shield_)
            Radio(RadioMessage::kMissionTargetUnderAttack, RadioMessage::kShipVoice);
    }
    else if (party_ == 0 && left < kWarningShare * full)
        Radio(RadioMessage::kHullHalf, RadioMessage::kShipVoice);
    else
        Radio(RadioMessage::kPilotHit, pilotVoiceId_);
}

void Ship::SayDying() const
{
    if (party_ == kMissionTargetParty)
        Radio(RadioMessage::kMissionTargetDestroyed, RadioMessage::kShipVoice);
    else if (pilotVoiceId_ > 0)
        Radio(RadioMessage::kPilotDie, pilotVoiceId_);
}

bool Ship::ApplyDamage(const Vector4& hitPoint, float damage, bool fromPlayer, bool againstArmour)
{
    if (GetHitPoints() <= 0.0f)
        return false;
    // A ship parked in a hangar is out of the fight until it launches.
    if (IsRemoved() || aiState_ == kDockedState)
        return true;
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
    if (!IsImmune())
        DamageParts(hitPoint, damage, fromPlayer);
    const std::int32_t armour = ArmourAgainst(hitPoint);
    if (againstArmour)
    {
        if (armour > kFullArmour)
            return true;
        damage = static_cast<float>(100 - armour) * damage * 0.01f;
    }
    damage = std::max(damage, kMinimumHit);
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
    for (std::unique_ptr<Turret>& turret : turrets_)
        partLost = turret->TakeDamage(hitPoint, damage, fromPlayer) || partLost;
    if (engines_)
        partLost = engines_->ApplyDamage(hitPoint, damage) || partLost;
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
    if (params_.armorTop != params_.armor && Dot3(Vector4Difference(hitPoint, entity.position), entity.up) >= 0.0f)
        armour = params_.armorTop;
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
    MatrixInverse(inverse, determinant, entity->GetWorldMatrix());
    const Vector4 world = {point.x, point.y, point.z, 1.0f};
    const Vector4 local = Vector4Difference(TransformRowVector(world, inverse), weakAreaOffset_);
    return std::fabs(local.x) <= kWeakAreaHalfX && std::fabs(local.y) <= kWeakAreaHalfY &&
           std::fabs(local.z) <= kWeakAreaHalfZ;
}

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
        deathSpeed_ = (deathSpeed_ - kPlayerDeathSpeed) * kPlayerDeathSpeedScale + kPlayerDeathSpeed;
    }
    SetHitPoints(0.0f);
    deathTimer_ = std::max(params_.destroyTimeout, kShortestDeath);
    if (engines_)
        engines_->StopAllEffects();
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

void Ship::UpdateDying(float seconds)
{
    if (deathTimer_ > 0.0f)
    {
        deathTimer_ -= seconds;
        GameEntity& entity = *GetEntity();
        if (params_.rollSpeed != 0.0f)
            entity.RotateAroundForward(params_.rollSpeed * seconds);
        entity.MoveForward(deathSpeed_ * seconds);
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
        const Vector4 velocity = Vector4Sum(Vector4Scaled(ship.forward, deathSpeed_), Vector4Scaled(ship.up, lift));
        object->SetVelocity(velocity);
        const float speed = std::sqrt(Dot3(velocity, velocity));
        if (speed > 0.0f)
            object->Move(Vector4Scaled(velocity, record->distance / speed));
        // The next piece leaves in another direction.
        ship.RotateAroundForward(2.0f * std::numbers::pi_v<float> / static_cast<float>(count));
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
    if (!FindCollision(WorldObjects::Instance().GetObjects(), other) || other == nullptr || party_ != 0 || !engines_)
        return;
    const float throttle = engines_->GetThrottle();
    if (throttle <= kGentleCollisionThrottle)
    {
        engines_->SetDemandedThrottle(throttle * kCollisionBraking);
        return;
    }
    if (collisionCooldown_ >= kCollisionCooldownReady)
        return;
    collisionCooldown_ = kCollisionCooldownSeconds;
    engines_->SetDemandedThrottle(kCollisionThrottle);
    const Vector4 position = GetEntity()->position;
    surroundings_.explosions.Spawn(position, params_.explosionCollision);
    other->ApplyDamage(position, kCollisionDamage, true, true);
    ApplyDamage(position, kCollisionDamage, false, true);
}

void Ship::Repair()
{
    RestoreHitPoints();
    if (shield_)
        shield_->AddPower(kRepairPower);
    if (engines_)
        engines_->AddPower(kRepairPower);
    if (flareLauncher_)
        flareLauncher_->Init(flareLauncher_->GetParams(), this);
    for (std::unique_ptr<Turret>& turret : turrets_)
    {
        if (turret->GetParams() != nullptr)
            turret->SetAmmunition(turret->GetParams()->maxShots);
    }
}

// Flight, orders and AI.

namespace
{
    // The player's aim assistance and the launch dummy the next fighter
    // leaves from are one for the whole game.
    std::int32_t g_aimAssistState = Ship::kAimAssistNone;
    std::int32_t g_launchCounter = 0;
    bool g_autoTargeting = false;

    constexpr float kFarAway = 1000000.0f;
    constexpr float kMaxFlightSubSteps = 256.0f;
    constexpr float kSteeringEpsilon = 0.0001f;
    // A tracking turn closes the angle to its mark over this time at most.
    constexpr float kTrackingSettleSeconds = 0.15f;
    // Below this the ship counts as stopped and facing its goal.
    constexpr float kSettled = 0.01f;
    constexpr float kTimerEpsilon = 0.01f;
    constexpr float kEngagedRetarget = 30.0f;
    constexpr float kSearchRetarget = 5.0f;
    constexpr float kLostRetarget = 1.0f;
    constexpr float kDropTargetBelow = 1.1f;
    constexpr float kAttackCloseIn = 23.0f;
    constexpr float kAttackBreakOff = 55.0f;
    constexpr float kEvadeOffset = 10.0f;
    constexpr std::int32_t kFirstEvadeCode = 10;
    constexpr float kFleeDistance = 10.0f;
    constexpr float kUndockThrottle = -0.15f;
    constexpr float kUndockSeconds = 3.0f;
    constexpr float kStraightFlightSeconds = 2.0f;
    constexpr float kAbortThrottle = 0.1f;
    constexpr std::int32_t kJumpCheckSteps = 5;
    constexpr std::int32_t kJumpRunSteps = 50;
    // Spheres on the path stand this many radii apart and are this many
    // radii wide.
    constexpr float kPathStepRadii = 4.0f;
    constexpr float kPathSphereRadii = 2.0f;
    constexpr float kLowestY = -80.0f;
    constexpr float kClimbDistance = 50.0f;
    constexpr float kBattleZoneRadius = 1400.0f;
    constexpr float kReturnDistance = 1200.0f;
    constexpr float kCruiseZoneRadius = 1200.0f;
    constexpr float kTurnAboutDistance = 0.1f;
    constexpr float kPlayerClearRadii = 2.0f;
    constexpr float kContactClearRadii = 4.0f;
    // Without a game controller the player's ship answers the stick faster.
    constexpr float kKeyboardDamping = 0.4f;
    constexpr float kAimAhead = 20.0f;
    constexpr std::int32_t kLaunchDummies = 6;
    constexpr std::int32_t kDockingGlideSound = 130;
    constexpr std::int32_t kDockedSound = 105;
    constexpr std::int32_t kDoorsClosingSound = 121;
    constexpr std::int32_t kDoorsOpeningSound = 122;

    float Distance(const Ship& ship, const Vector4& point)
    {
        return SpaceDistance(ship.GetEntity()->position, point);
    }

    float Random(std::uint32_t range)
    {
        return static_cast<float>(GetRuntimeRandom().Next() % range);
    }

    // A model-space axis of the ship's frame in world space.
    Vector4 TurnedIntoWorld(const GameEntity& entity, const Vector4& axis)
    {
        const Vector4 right = Cross3(entity.up, entity.forward);
        return Vector4Sum(Vector4Sum(Vector4Scaled(right, axis.x), Vector4Scaled(entity.up, axis.y)),
                          Vector4Scaled(entity.forward, axis.z));
    }
}

void Ship::InitDamping()
{
    const float damping = engines_ && engines_->GetRecord() != nullptr ? engines_->GetRecord()->dampTime : 0.0f;
    dampTimes_.fill(damping);
}

void Ship::EnterState(std::int32_t state)
{
    aiState_ = state;
    aiSubState_ = 0;
}

void Ship::SetOrder(const Vector4& point, std::int32_t order, Ship* ship, float value)
{
    retargetTimer_ = 0.0f;
    switch (order)
    {
    case kOrderStop:
        Stop();
        break;
    case kOrderFreeFlight:
        SetFreeFlight(value);
        break;
    case kOrderGoToPoint:
        aiPoint_ = point;
        aiDistance_ = value;
        EnterState(kGoToPointState);
        break;
    case kOrderDock:
        carrier_ = ship;
        EnterState(kDockingState);
        break;
    case kOrderAttack:
        target_ = ship;
        EnterState(kAttackState);
        break;
    case kOrderDockAtOnce:
        if (ship != nullptr)
            Dock(*ship);
        break;
    case kOrderUndock:
        Undock();
        break;
    case kOrderHyperjump:
        jumpDirection_ = point;
        EnterState(kJumpStartState);
        break;
    case kOrderStraightFlight:
        aiTimer_ = kStraightFlightSeconds;
        EnterState(kStraightFlightState);
        break;
    case kOrderEvade:
        Evade();
        break;
    case kOrderFlee:
        if (ship != nullptr)
            Flee(*ship);
        break;
    default:
        break;
    }
}

void Ship::Stop()
{
    EnterState(kIdleState);
    if (engines_ && !engines_->IsBoosting() && !engines_->IsJumping())
        engines_->SetDemandedThrottle(0.0f);
}

void Ship::SetFreeFlight(float throttle)
{
    EnterState(kFreeFlightState);
    SetThrottle(throttle);
}

void Ship::Flee(Ship& ship)
{
    EnterState(kFleeState);
    target_ = &ship;
    aiDistance_ = kFleeDistance;
}

void Ship::Evade()
{
    aiTimer_ = Random(3) * 0.5f + static_cast<float>(params_.evade);
    if (aiState_ != kEvadeState)
        aiDistance_ = static_cast<float>(kFirstEvadeCode) + Random(4);
    EnterState(kEvadeState);
}

void Ship::Undock()
{
    EnterState(kUndockingState);
    if (carrier_ != nullptr && carrier_->GetDockingBay() != nullptr)
        carrier_->GetDockingBay()->ReleaseSlot(this);
    if (playerShip_ && carrier_ != nullptr && carrier_->pilotVoiceId_ > 0)
        Radio(RadioMessage::kPilotDockBye, carrier_->pilotVoiceId_);
    carrier_ = nullptr;
    if (engines_)
    {
        if (engines_->IsBoosting())
            engines_->ToggleBoost();
        engines_->SetDemandedThrottle(kUndockThrottle);
        engines_->StopBoostEffects();
        engines_->ShowExhaust();
    }
    aiTimer_ = kUndockSeconds;
}

void Ship::Dock(Ship& carrier)
{
    DockingBay* bay = carrier.GetDockingBay();
    if (bay == nullptr || !bay->TakeSlot(this))
        return;
    carrier_ = &carrier;
    DockingGlide::Pose slot;
    bay->GetParkingSpot(bay->SlotOf(this), dockDistance_, slot.position, slot.forward, slot.up);
    ReachSlot(slot);
}

void Ship::FollowParkingPlace(const DockingBay& bay, std::int32_t place)
{
    if (aiState_ != kDockedState || GetEntity() == nullptr)
        return;
    DockingGlide::Pose slot;
    bay.GetParkingSpot(place, dockDistance_, slot.position, slot.forward, slot.up);
    SetTransform(slot.position, slot.forward, slot.up);
    spawnPoint_ = slot.position;
}

// The ship rests in its slot, its engines off.
void Ship::ReachSlot(const DockingGlide::Pose& slot)
{
    SetTransform(slot.position, slot.forward, slot.up);
    spawnPoint_ = slot.position;
    dockedAtId_ = carrier_ != nullptr ? carrier_->GetShipId() : 0;
    if (engines_)
    {
        engines_->HideExhaust();
        engines_->Stop();
    }
    Repair();
    EnterState(kDockedState);
}

void Ship::SteerToward(const Vector4& point)
{
    SolveSteering(Vector4Difference(point, GetEntity()->position), pitchInput_, yawInput_);
}

void Ship::SteerAway(const Vector4& point)
{
    SolveSteering(Vector4Difference(GetEntity()->position, point), pitchInput_, yawInput_);
}

void Ship::SolveSteering(const Vector4& direction, float& pitch, float& yaw) const
{
    const Vector4 d = {direction.x, direction.y, direction.z, 0.0f};
    const float length = std::sqrt(Dot3(d, d));
    pitch = 0.0f;
    yaw = 0.0f;
    if (length < kSteeringEpsilon)
        return;
    const GameEntity& entity = *GetEntity();
    pitch = Dot3(entity.up, d) / length;
    yaw = -Dot3(Cross3(entity.forward, entity.up), d) / length;
    if (Dot3(entity.forward, d) >= 0.0f)
        return;
    // Behind: turn as hard as possible, and turn at all when straight behind.
    const auto full = [](float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); };
    pitch = full(pitch);
    yaw = full(yaw);
    if (std::fabs(pitch) < kSteeringEpsilon && std::fabs(yaw) < kSteeringEpsilon)
        pitch = -1.0f;
}

void Ship::SolveTrackingTurn(const Vector4& now, const Vector4& next, float seconds, float& pitch,
                             float& yaw) const
{
    SolveSteering(next, pitch, yaw);
    const GameEntity& entity = *GetEntity();
    if (seconds <= 0.0f || Dot3(entity.forward, next) < 0.0f || Dot3(entity.forward, now) < 0.0f)
        return;
    const float rotateSpeed = engines_ != nullptr && engines_->GetRecord() != nullptr
                                  ? engines_->GetRecord()->rotateSpeed
                                  : 0.0f;
    if (rotateSpeed <= 0.0f)
        return;
    const Vector4 side = Cross3(entity.forward, entity.up);
    const auto angles = [&](const Vector4& direction) {
        const Vector4 unit = Normalize3({direction.x, direction.y, direction.z, 0.0f});
        return std::array<float, 2>{std::asin(std::clamp(Dot3(entity.up, unit), -1.0f, 1.0f)),
                                    std::asin(std::clamp(-Dot3(side, unit), -1.0f, 1.0f))};
    };
    const std::array<float, 2> anglesNow = angles(now);
    const std::array<float, 2> anglesNext = angles(next);
    // A short frame closes the angle over the settling time, a long one
    // within the frame itself: a gain fixed per second would swing past
    // the mark at a few frames a second.
    const float settle = std::max(seconds, kTrackingSettleSeconds);
    std::array<float, 2> inputs{};
    for (std::size_t axis = 0; axis < inputs.size(); ++axis)
    {
        const float follow = (anglesNext[axis] - anglesNow[axis]) / seconds;
        const float wanted = std::clamp(anglesNow[axis] / settle + follow, -rotateSpeed, rotateSpeed);
        // The turn follows its input with a lag: ask for what brings the
        // rate to the one wanted within this frame.
        const float share = dampTimes_[axis] > 0.0f ? std::min(seconds / dampTimes_[axis], 1.0f) : 1.0f;
        inputs[axis] = std::clamp((wanted - rates_[axis] * (1.0f - share)) / (rotateSpeed * share), -1.0f, 1.0f);
    }
    pitch = inputs[0];
    yaw = inputs[1];
}

void Ship::SetSteeringInputs(float pitch, float yaw, float roll)
{
    pitchInput_ = pitch;
    yawInput_ = yaw;
    rollInput_ = roll;
}

bool Ship::PathClear(std::int32_t steps) const
{
    if (steps <= 1)
        return true;
    const GameEntity& entity = *GetEntity();
    const float radius = GetRadius();
    const std::vector<SpaceObject*>& objects = WorldObjects::Instance().GetObjects();
    for (std::int32_t step = 1; step < steps; ++step)
    {
        const float ahead = radius * kPathStepRadii * static_cast<float>(step);
        const Vector4 point = Vector4Sum(entity.position, Vector4Scaled(entity.forward, ahead));
        for (std::size_t index = 1; index < objects.size(); ++index)
        {
            SpaceObject* object = objects[index];
            if (object == this || object->IsRemoved())
                continue;
            bool hit = false;
            float distance = 0.0f;
            object->TestSphere(point, radius * kPathSphereRadii, hit, distance);
            if (hit)
                return false;
        }
    }
    return true;
}

Ship* Ship::FindNearestEnemy()
{
    const std::uint8_t enemies = PartyRelations::Instance().PartiesWithRelation(party_, PartyRelations::kHostile);
    Ship* found = WorldObjects::Instance().GetTargetOrNearest(GetEntity()->position, enemies);
    return found == this ? nullptr : found;
}

Ship* Ship::FindNearestEnemyOfClass(std::int32_t shipClass)
{
    const std::uint8_t enemies = PartyRelations::Instance().PartiesWithRelation(party_, PartyRelations::kHostile);
    Ship* found = WorldObjects::Instance().GetTargetOrNearestOfClass(GetEntity()->position, enemies, shipClass);
    return found == this ? nullptr : found;
}

void Ship::UpdateTurrets(float seconds)
{
    const bool hunting = party_ > 0 && target_ != nullptr;
    const float reach = hunting ? Distance(*this, aiPoint_) : kFarAway;
    for (std::size_t index = 0; index < turrets_.size(); ++index)
    {
        Turret& turret = *turrets_[index];
        const CannonParams* cannon = turret.GetParams();
        if (!fireHeld_ || cannon == nullptr || cannon->flag > 1)
            continue;
        if (hunting && reach < cannon->range)
            turret.RequestFire(aiPoint_, target_);
        else if (party_ == 0 && static_cast<std::int32_t>(index) == selectedWeapon_)
            turret.RequestFire(aiPoint_, g_aimAssistState == kAimAssistLocked ? target_ : nullptr);
    }
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->Update(seconds);
    fireHeld_ = false;
}

std::int32_t Ship::CountFlightSubSteps(float speed)
{
    if (!(speed >= kSubStepSpeed))
        return 1;
    // Speeds come from data: an absurd one must not overflow the count.
    return static_cast<std::int32_t>(std::min(std::floor(speed / kSubStepSpeed), kMaxFlightSubSteps - 1.0f)) + 1;
}

void Ship::Turn(float seconds)
{
    const float rotateSpeed = engines_->GetRecord()->rotateSpeed;
    if (party_ == 0)
    {
        const float damping = engines_->GetRecord()->dampTime;
        dampTimes_.fill(surroundings_.world.IsPadConnected() ? damping : damping * kKeyboardDamping);
    }
    const std::array<float, 3> inputs = {pitchInput_, yawInput_, rollInput_};
    for (std::size_t axis = 0; axis < rates_.size(); ++axis)
    {
        const float share = dampTimes_[axis] > 0.0f ? std::min(seconds / dampTimes_[axis], 1.0f) : 1.0f;
        rates_[axis] = rates_[axis] * (1.0f - share) + rotateSpeed * inputs[axis] * share;
    }
    pitchInput_ = yawInput_ = rollInput_ = 0.0f;

    GameEntity& entity = *GetEntity();
    if (rates_[0] != 0.0f)
        entity.RotateAroundSide(rates_[0] * seconds);
    if (rates_[1] != 0.0f)
        entity.RotateAroundUp(rates_[1] * seconds);
    if (rates_[2] != 0.0f)
        entity.RotateAroundForward(rates_[2] * seconds);
    turnRates_ = {rates_[1], rates_[0]};
}

void Ship::Fly(float seconds)
{
    if (!engines_ || engines_->GetRecord() == nullptr)
        return;
    Turn(seconds);
    const float speed = engines_->GetSpeed();
    const std::int32_t steps = CountFlightSubSteps(speed);
    const float step = speed / static_cast<float>(steps) * seconds;
    GameEntity& entity = *GetEntity();
    for (std::int32_t index = 0; index < steps; ++index)
    {
        entity.MoveForward(step);
        CheckCollision();
    }
    SyncParts();
}

void Ship::MoveBy(float distance, float roll)
{
    GameEntity* entity = GetEntity();
    if (entity == nullptr)
        return;
    if (roll != 0.0f)
        entity->RotateAroundForward(roll);
    entity->MoveForward(distance);
    CheckCollision();
    SyncParts();
}

bool Ship::UpdateTargeting(float seconds)
{
    if (target_ != nullptr && !target_->IsAlive())
        target_ = nullptr;
    if (target_ != nullptr && retargetTimer_ > 1.0f)
    {
        retargetTimer_ -= seconds;
        if (retargetTimer_ < kDropTargetBelow)
            target_ = nullptr;
    }
    if (aiState_ == kIdleState && target_ != nullptr)
    {
        if (PartyRelations::Instance().GetRelation(target_->GetParty(), party_) == PartyRelations::kHostile)
        {
            EnterState(kAttackState);
            retargetTimer_ = kEngagedRetarget;
        }
        else
        {
            target_ = nullptr;
        }
    }
    if (target_ != nullptr && aiState_ != kIdleState)
        return false;
    if (aiState_ == kIdleState)
        retargetTimer_ = 0.0f;
    if (retargetTimer_ > kTimerEpsilon)
    {
        retargetTimer_ -= seconds;
        return false;
    }
    retargetTimer_ = kSearchRetarget;
    Ship* enemy = FindNearestEnemy();
    if (enemy == nullptr || !enemy->IsAlive())
        return false;
    if (pilotVoiceId_ > 0)
        Radio(RadioMessage::kPilotTargetEngaged, pilotVoiceId_);
    EnterState(kAttackState);
    target_ = enemy;
    retargetTimer_ = kEngagedRetarget;
    return true;
}

Ship* Ship::GetPlayersShip() const
{
    const std::vector<SpaceObject*>& objects = WorldObjects::Instance().GetObjects();
    if (objects.empty() || !objects.front()->IsShip())
        return nullptr;
    auto* ship = static_cast<Ship*>(objects.front());
    return ship->IsPlayerShip() ? ship : nullptr;
}

void Ship::ApplyZoneRules()
{
    const Vector4& position = GetEntity()->position;
    if (tactic_ == 2)
    {
        if (SpaceDistance(position, {0.0f, 0.0f, 0.0f, 0.0f}) > kCruiseZoneRadius)
            Stop();
        else if (aiState_ != kFreeFlightState)
            SetFreeFlight(1.0f);
        return;
    }
    if (tactic_ != 1)
        return;
    Ship* player = GetPlayersShip();
    if (party_ > 0 && player != nullptr && player != this && Distance(*this, player->GetEntity()->position) <
                                                               kPlayerClearRadii * GetRadius())
        Flee(*player);
    SpaceObject* contact = GetNearestContact();
    if (contact != nullptr && contact->GetEntity() != nullptr)
    {
        const Vector4& contactPosition = contact->GetEntity()->position;
        if (Distance(*this, contactPosition) >= kContactClearRadii * GetRadius())
            return;
        if (contact->IsShip())
        {
            Flee(*static_cast<Ship*>(contact));
            return;
        }
        // Objects that are no ship are left by their place.
        aiPoint_ = contactPosition;
        aiDistance_ = kFleeDistance;
        EnterState(kLeavePointState);
        return;
    }
    if (position.y < kLowestY)
    {
        aiPoint_ = {position.x, 0.0f, position.z, position.w};
        aiDistance_ = kClimbDistance;
        EnterState(kGoToPointState);
    }
    else if (SpaceDistance(position, {0.0f, 0.0f, 0.0f, 0.0f}) > kBattleZoneRadius)
    {
        aiPoint_ = {0.0f, 0.0f, 0.0f, 0.0f};
        aiDistance_ = kReturnDistance;
        EnterState(kGoToPointState);
    }
    else if (target_ == nullptr)
    {
        SetThrottle(1.0f);
        aiPoint_ = Vector4Difference(position, GetEntity()->forward);
        aiDistance_ = kTurnAboutDistance;
        EnterState(kGoToPointState);
    }
}

void Ship::RunAiState(float seconds)
{
    const Vector4& position = GetEntity()->position;
    switch (aiState_)
    {
    case kDockingState:
        UpdateDockingApproach(seconds);
        break;
    case kUndockingState:
        aiTimer_ -= seconds;
        if (aiTimer_ <= 0.0f)
            EnterState(kFreeFlightState);
        break;
    case kGoToPointState:
        SteerToward(aiPoint_);
        if (SpaceDistance(position, aiPoint_) < aiDistance_)
            EnterState(kIdleState);
        break;
    case kApproachShipState:
        if (IsGone(target_))
        {
            target_ = nullptr;
            EnterState(kIdleState);
            break;
        }
        SteerToward(target_->GetEntity()->position);
        if (Distance(*target_, position) < aiDistance_)
            EnterState(kIdleState);
        break;
    case kLeavePointState:
        SteerAway(aiPoint_);
        if (SpaceDistance(position, aiPoint_) > aiDistance_)
            EnterState(kIdleState);
        break;
    case kFleeState:
        if (IsGone(target_))
        {
            EnterState(kIdleState);
            break;
        }
        SteerAway(target_->GetEntity()->position);
        if (Distance(*target_, position) > aiDistance_)
            EnterState(kIdleState);
        break;
    case kAttackState:
        UpdateAttack();
        break;
    case kEvadeState:
        UpdateEvade(seconds);
        break;
    case kJumpStartState:
        UpdateHyperjump();
        break;
    case kStraightFlightState:
        SetThrottle(1.0f);
        aiTimer_ -= seconds;
        if (aiTimer_ <= 0.0f)
            EnterState(kIdleState);
        break;
    default:
        break;
    }
}

void Ship::UpdateAttack()
{
    if (target_ == nullptr || !target_->IsAlive())
    {
        EnterState(kIdleState);
        return;
    }
    const Vector4& targetPosition = target_->GetEntity()->position;
    const float distance = Distance(*this, targetPosition);
    switch (aiSubState_)
    {
    case 0:
        aiDistance_ = target_->GetRadius() + kAttackCloseIn;
        SetThrottle(1.0f);
        SteerToward(targetPosition);
        aiSubState_ = 1;
        break;
    case 1:
        AimAtTarget();
        SteerToward(targetPosition);
        if (distance < aiDistance_)
            aiSubState_ = 2;
        break;
    case 2:
        aiDistance_ = target_->GetRadius() + kAttackBreakOff;
        SetThrottle(1.0f);
        SteerAway(targetPosition);
        aiSubState_ = 3;
        break;
    default:
        SteerAway(targetPosition);
        if (distance > aiDistance_)
            aiSubState_ = 0;
        break;
    }
}

void Ship::UpdateEvade(float seconds)
{
    const GameEntity& entity = *GetEntity();
    const Vector4 side = Cross3(entity.forward, entity.up);
    // The code lives in the AI distance, a float any order may have set.
    const float code = aiDistance_ - static_cast<float>(kFirstEvadeCode);
    Vector4 offset = Vector4Scaled(entity.up, kEvadeOffset);
    if (code == 1.0f)
        offset = Vector4Scaled(entity.up, -kEvadeOffset);
    else if (code == 2.0f)
        offset = Vector4Scaled(side, kEvadeOffset);
    else if (code == 3.0f)
        offset = Vector4Scaled(side, -kEvadeOffset);
    aiPoint_ = Vector4Sum(entity.position, offset);
    SteerToward(Vector4Difference(entity.position, offset));
    aiTimer_ -= seconds;
    if (aiTimer_ <= 0.0f)
        EnterState(kIdleState);
}

void Ship::UpdateDockingApproach(float seconds)
{
    DockingBay* bay = carrier_ != nullptr ? carrier_->GetDockingBay() : nullptr;
    // Without a carrier or a free place the ship waits.
    if (bay == nullptr)
        return;
    const GameEntity& entity = *GetEntity();
    switch (aiSubState_)
    {
    case 0:
    {
        if (!bay->TakeSlot(this))
            return;
        DockingGlide::Pose slot;
        bay->GetParkingSpot(bay->SlotOf(this), dockDistance_, slot.position, slot.forward, slot.up);
        dockingGlide_.SetSlot(slot);
        if (engines_)
            engines_->SetDemandedThrottle(0.0f);
        SteerToward(slot.position);
        aiSubState_ = 1;
        break;
    }
    case 1:
        SetThrottle(0.0f);
        SteerToward(dockingGlide_.GetSlot().position);
        if (GetThrottle() < kSettled && std::fabs(pitchInput_) < kSettled && std::fabs(yawInput_) < kSettled)
        {
            dockingGlide_.AlignSlotUp(entity.up);
            aiSubState_ = 2;
        }
        break;
    case 2:
        dockingGlide_.Start({entity.position, entity.forward, entity.up});
        surroundings_.sounds.PlaySound(kDockingGlideSound);
        aiSubState_ = 3;
        [[fallthrough]];
    default:
        if (!dockingGlide_.Advance(seconds))
        {
            const DockingGlide::Pose pose = dockingGlide_.Current();
            GameEntity& moved = *GetEntity();
            moved.position = pose.position;
            moved.forward = pose.forward;
            moved.up = pose.up;
            SyncParts();
            break;
        }
        if (playerShip_)
        {
            Radio(RadioMessage::kDockingComplete, RadioMessage::kShipVoice);
            surroundings_.sounds.PlaySound(kDockedSound);
        }
        ReachSlot(dockingGlide_.GetSlot());
        break;
    }
}

bool Ship::FacesJumpDirection()
{
    SolveSteering(jumpDirection_, pitchInput_, yawInput_);
    return Dot3(GetEntity()->forward, jumpDirection_) > 0.0f && std::fabs(pitchInput_) < kSettled &&
           std::fabs(yawInput_) < kSettled;
}

void Ship::UpdateHyperjump()
{
    if (aiSubState_ == 0)
    {
        SetImmune(true);
        SetThrottle(1.0f);
        aiSubState_ = 1;
        return;
    }
    if (aiSubState_ == 1)
    {
        if (!PathClear(kJumpCheckSteps))
        {
            AbortJump();
            return;
        }
        Radio(RadioMessage::kCalculatingTrajectory, RadioMessage::kShipVoice);
        SolveSteering(jumpDirection_, pitchInput_, yawInput_);
        aiSubState_ = 2;
    }
    if (aiSubState_ == 2)
    {
        if (!PathClear(kJumpCheckSteps))
        {
            AbortJump();
            return;
        }
        if (!FacesJumpDirection())
            return;
        aiSubState_ = 3;
    }
    if (aiSubState_ == 3)
    {
        if (!PathClear(kJumpRunSteps))
        {
            AbortJump();
            return;
        }
        // From here on the field holds where the jump started.
        jumpDirection_ = GetEntity()->position;
        aiSubState_ = 4;
        return;
    }
    if (engines_)
        engines_->StartJump();
    EnterState(kJumpState);
}

void Ship::AbortJump()
{
    Radio(RadioMessage::kJumpAborted, RadioMessage::kShipVoice);
    SetImmune(false);
    EnterState(kFreeFlightState);
    SetThrottle(kAbortThrottle);
}

void Ship::EndHyperjump()
{
    if (engines_)
    {
        engines_->EndJump();
        engines_->SetDemandedThrottle(engines_->IsLocked() ? 0.0f : 1.0f);
    }
    EnterState(kFreeFlightState);
}

std::int32_t Ship::GetAimAssistState()
{
    return g_aimAssistState;
}

void Ship::SetAutoTargeting(bool enabled)
{
    g_autoTargeting = enabled;
}

void Ship::UpdateAimAssist()
{
    const std::int32_t before = g_aimAssistState;
    g_aimAssistState = kAimAssistNone;
    if (target_ != nullptr && !target_->IsAlive())
        target_ = nullptr;
    const GameEntity& entity = *GetEntity();
    const CannonParams* cannon = mainTurret_ != nullptr ? mainTurret_->GetParams() : nullptr;
    const bool homing = cannon != nullptr && mainTurret_->FiresHomingMissiles();
    const bool assisted = target_ != nullptr && cannon != nullptr && (g_autoTargeting || homing) &&
                          cannon->targetQuadId > 0 &&
                          PartyRelations::Instance().GetRelation(target_->GetParty(), 0) == PartyRelations::kHostile;
    if (assisted)
    {
        const bool aimAtPoint = target_->GetTargetedPartKind() != kHull || homing;
        const Vector4 aim = aimAtPoint ? target_->GetAimPoint() : mainTurret_->LeadPoint(*target_);
        const Vector4 direction = Vector4Difference(aim, entity.position);
        if (mainTurret_->IsAimedAt(direction, entity.forward) && Distance(*this, aim) <= cannon->range)
        {
            aiPoint_ = aim;
            // Weapons that fire only on a lock wait for the player's lock-on.
            if (playerShip_)
                surroundings_.world.KeepPlayerLockOn(true);
            const bool locked = before == kAimAssistLocked || (playerShip_ && surroundings_.world.IsPlayerLockedOn());
            g_aimAssistState = locked ? kAimAssistLocked : kAimAssistAiming;
            return;
        }
    }
    aiPoint_ = Vector4Sum(entity.position, Vector4Scaled(entity.forward, kAimAhead));
    if (playerShip_)
        surroundings_.world.KeepPlayerLockOn(false);
}

void Ship::UpdateHangarLaunch(float seconds)
{
    if (params_.shipsOnBoard != 0)
    {
        if (retargetTimer_ > kTimerEpsilon)
        {
            retargetTimer_ -= seconds;
        }
        else
        {
            const std::uint8_t enemies =
                PartyRelations::Instance().PartiesWithRelation(party_, PartyRelations::kHostile);
            target_ = WorldObjects::Instance().FindNextTarget(nullptr, enemies);
            retargetTimer_ = target_ != nullptr ? kEngagedRetarget : kLostRetarget;
        }
    }
    if (target_ == nullptr)
        return;
    if (params_.shipsOnBoard == 0)
    {
        hangarDoorState_ = kDoorsClosed;
        return;
    }
    LaunchSquadron();
}

void Ship::LaunchSquadron()
{
    const std::int32_t size = params_.squadronSize;
    const ShipParams* fighter = ParameterDatabase::Instance().FindShip(params_.shipsOnBoardId);
    // Data without a squadron size or fighter record launches nothing.
    if (shipsOnBoard_ <= 0 || size < 1 || fighter == nullptr)
        return;
    const auto flying = static_cast<std::int32_t>(
        std::count_if(launchedShips_.begin(), launchedShips_.end(), [](const Ship* ship) { return ship->IsAlive(); }));
    if ((size + flying - 1) / size >= params_.squadronsFlying)
        return;
    const GameEntity& entity = *GetEntity();
    if (hangarDoorState_ != kDoorsOpen)
    {
        if (hangarDoorState_ != kDoorsOpening)
            surroundings_.sounds.PlaySoundAt(entity.position, entity.forward, kDoorsOpeningSound);
        OpenHangarDoors();
        return;
    }
    CloseHangarDoors();
    surroundings_.sounds.PlaySoundAt(entity.position, entity.forward, kDoorsClosingSound);
    for (std::int32_t count = 0; count < size && shipsOnBoard_ > 0; ++count)
    {
        --shipsOnBoard_;
        LaunchFighter(*fighter);
    }
}

void Ship::LaunchFighter(const ShipParams& record)
{
    const GameEntity& entity = *GetEntity();
    const IndexedKey name("LAUNCH%d", g_launchCounter % kLaunchDummies + 1);
    ++g_launchCounter;
    // A model without the dummy launches from the carrier's own frame.
    Matrix4 dummy = {
        {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
    entity.FindDummyMatrix(name.text, dummy);
    const Vector4 local = Vector4Scaled({dummy.rows[3].x, dummy.rows[3].y, dummy.rows[3].z, 0.0f}, entity.GetScale());
    const Vector4 position = Vector4Sum(entity.position, TurnedIntoWorld(entity, local));
    Ship& ship = ShipRegistry::Instance().Add(
        std::make_unique<Ship>(surroundings_, position, kLaunchedShipId, record, party_, 0.0f, 0.0f, nullptr));
    ship.SetTransform(position, TurnedIntoWorld(entity, dummy.rows[2]), TurnedIntoWorld(entity, dummy.rows[1]));
    ship.aiTimer_ = kStraightFlightSeconds;
    ship.EnterState(kStraightFlightState);
    ship.retargetTimer_ = 0.0f;
    ship.tactic_ = 1;
    launchedShips_.push_back(&ship);
    WorldObjects::Instance().AddToWorld(&ship, false);
    ship.Show();
}

bool Ship::IsDockingWith(std::int32_t carrierShipId) const
{
    return carrier_ != nullptr && aiState_ == kDockedState && carrier_->GetShipId() == carrierShipId;
}
