#include "game/world/Ship.h"

#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/FlareLauncher.h"
#include "game/world/GameEntity.h"
#include "game/world/HudMessageSink.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/ShapeInstance.h"
#include "game/world/Shield.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/Turret.h"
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
    constexpr float kFullTurretHitPoints = -1.0f;
    // The shield takes power only below this fraction, the engines below
    // the next, and a store gives power only above the last.
    constexpr float kShieldFullFraction = 0.99f;
    constexpr float kEnginesFullFraction = 0.98f;
    constexpr float kEmptyFraction = 0.02f;
    constexpr float kFrameEpsilon = 0.0001f;

    HudMessageSink* g_hudMessages = nullptr;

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

    Vector4 ToVector(const Vec4Value& value)
    {
        return {value.x, value.y, value.z, value.w};
    }

    Vec4Value ToValue(const Vector4& vector)
    {
        return {vector.x, vector.y, vector.z, vector.w};
    }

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
        const Vector4 up = Normalize3(ToVector(saved.GetVector("sg_up")));
        const Vector4 forward = Normalize3(ToVector(saved.GetVector("sg_dir")));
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
    UpdateAnimation(seconds);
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
    if (party_ != 0 && flareLauncher_)
        flareLauncher_->OnIncomingMissile(missile);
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
        surroundings_.sounds.PlaySound(params_.collectSoundId);
        if (g_hudMessages != nullptr)
            g_hudMessages->Add(kSalvageMessage, 0, 0, kSalvageMessageMaximum, 0, kSalvageMessageSeconds, true);
        return;
    }
    storage_ = std::max(0, storage_ + amount);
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

void Ship::PowerToShields()
{
    if (!shield_ || shield_->GetFraction() > kShieldFullFraction)
        return;
    if (engines_ && engines_->GetPowerFraction() > kEmptyFraction)
    {
        const float amount = std::min(engines_->GetPower(), kEnergyUnit);
        engines_->SetPower(engines_->GetPower() - amount);
        engines_->AddPower(shield_->AddPower(amount));
    }
    if (MainTurretHasEnergy())
        mainTurret_->AddEnergy(shield_->AddPower(mainTurret_->DrainEnergy(kEnergyUnit)));
}

void Ship::PowerToWeapons()
{
    if (mainTurret_ == nullptr || !mainTurret_->IsReloading())
        return;
    if (engines_ && engines_->GetPowerFraction() > kEmptyFraction)
    {
        const float amount = std::min(engines_->GetPower(), kEnergyUnit);
        engines_->SetPower(engines_->GetPower() - amount);
        engines_->AddPower(mainTurret_->AddEnergy(amount));
    }
    if (shield_ && shield_->GetFraction() > kEmptyFraction)
    {
        const float amount = std::min(shield_->GetPower(), kEnergyUnit);
        shield_->SetPower(shield_->GetPower() - amount);
        shield_->AddPower(mainTurret_->AddEnergy(amount));
    }
}

void Ship::PowerToEngines()
{
    if (!engines_ || engines_->GetPowerFraction() > kEnginesFullFraction)
        return;
    if (shield_ && shield_->GetFraction() > kEmptyFraction)
    {
        const float amount = std::min(shield_->GetPower(), kEnergyUnit);
        shield_->SetPower(shield_->GetPower() - amount);
        shield_->AddPower(engines_->AddPower(amount));
    }
    if (MainTurretHasEnergy())
        mainTurret_->AddEnergy(engines_->AddPower(mainTurret_->DrainEnergy(kEnergyUnit)));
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
    writer.WriteVector("pos", ToValue(entity.position));
    const Ship* hangar = towCarrier_ != nullptr ? towCarrier_ : carrier_;
    writer.WriteI32("inHangar", hangar != nullptr ? hangar->GetShipId() : 0);
    writer.WriteFloat("sg_hp", GetHitPoints());
    writer.WriteVector("sg_up", ToValue(entity.up));
    writer.WriteVector("sg_dir", ToValue(entity.forward));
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

void Ship::SetWatchPoint()
{
    watchPointValid_ = true;
    const GameEntity& entity = *GetEntity();
    aiPoint_ = target_ != nullptr && target_->GetEntity() != nullptr
                   ? target_->GetEntity()->position
                   : Vector4Sum(entity.position, Vector4Scaled(entity.forward, 20.0f));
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

bool Ship::ApplyDamage(const Vector4& hitPoint, float damage, bool fromPlayer, bool againstArmour)
{
    if (GetHitPoints() <= 0.0f)
        return false;
    if (IsRemoved())
        return true;
    hitThisFrame_ = true;
    if (shield_ && shield_->GetPower() > 1.0f && shield_->Absorb(damage))
        return true;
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
            Destroy();
        return false;
    }
    SetHitPoints(GetHitPoints() - damage);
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
