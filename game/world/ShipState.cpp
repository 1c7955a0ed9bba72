// ShipState.cpp, the ship's job of telling of itself, in order: what it
// tells and the settings beside it (hit points, engines and throttle,
// storage and ammunition, targeted parts and their names); power transfers;
// its saved state, written and restored; HUD messages and the pilot radio.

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
using ShipRules::SpaceDistance;

namespace
{
    // Translated once by the game; empty until then.
    WString g_enginePartName;
    WString g_cannonName;

    // The ship ID a saved ship was attacking.
    constexpr const char* kSavedAttackKey = "sg_attackID";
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

    // The HUD and radio sinks are shared by all ships, not held per ship. Either may be null, so
    // the code that posts to one tests it first and drops the message.
    HudMessageSink* g_hudMessages = nullptr;
    RadioSink* g_radio = nullptr;
    // Its ships report as the mission's target; below these hull shares
    // they say it is critical or damaged.
    constexpr std::int32_t kMissionTargetParty = 3;
    constexpr float kCriticalHullShare = 0.25f;
    constexpr float kDamagedHullShare = 0.8f;
    // The player's ship warns when its shield or hull falls below half.
    constexpr float kWarningShare = 0.5f;

    constexpr std::int32_t kSalvageMessage = 41;
    constexpr std::int32_t kSalvageMessageMaximum = 5;
    constexpr float kSalvageMessageSeconds = 3.0f;
} // namespace

bool Ship::BlocksCamera() const
{
    return params_.shipClass == 2;
}

float Ship::GetRadius() const
{
    return params_.object.collisionRadius;
}

// The index counts living engine parts only, so it can fall out of range as parts die. With index
// 1 and two living parts this is true; once one dies, 1 < 1 fails and the getters below fall back
// to the hull.
bool Ship::IsEnginePartTargeted() const
{
    return targetedPartKind_ == kEnginePart && engines_ && targetedPartIndex_ < engines_->CountLivingParts();
}

// The index is a place in turrets_, unlike an engine part's, which counts living parts. Hit points
// are not tested here, so a turret destroyed after it was picked is still returned until another
// part is selected.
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

// A turret without an entity or an engine part without a model falls through to the hull's point:
// the weak area if there is one, else the ship's centre.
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

// Ships outside party 0 leave the missile to their flare launcher, if they have one. In party 0
// only the ship the player flies reacts; for the others nothing is done here.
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
    // This amount is a marker, not a quantity: it stands for one unit of salvage, so it must be
    // caught before the addition below.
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
    // Negative amounts take from the storage, which stops at zero: 3 units and an amount of -5
    // leave 0. Only a gain is reported on the radio.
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

// Without engines the health is 1, as if unharmed, while speed, throttle and power read 0.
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
    // The call flips the boost, so it is made only while boosting; otherwise asking for reverse
    // could switch the boost on.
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

// Any negative index means the main turret; 0 or more is a place in turrets_. An index past the
// end, or no main turret, reads as 0 shots.
std::int32_t Ship::GetCannonAmmo(std::int32_t index) const
{
    if (index < 0)
        return mainTurret_ ? mainTurret_->GetAmmunition() : 0;
    if (static_cast<std::size_t>(index) >= turrets_.size())
        return 0;
    return turrets_[static_cast<std::size_t>(index)]->GetAmmunition();
}

// The shared test for which turrets can be picked. CountLivingTurrets, SelectTargetedPart and
// NearestTargetablePart must all use it, or their part numbers would no longer mean the same
// turret.
bool Ship::IsTargetable(const Turret& turret)
{
    return turret.GetHitPoints() > 0.0f && turret.GetParams() != nullptr && turret.GetParams()->immune == 0;
}

std::int32_t Ship::CountLivingTurrets() const
{
    return static_cast<std::int32_t>(std::count_if(
        turrets_.begin(), turrets_.end(), [](const std::unique_ptr<Turret>& turret) { return IsTargetable(*turret); }));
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

// Assumes straight flight at the present speed: at speed 20, two seconds give a point 40 units
// along forward. Without engines it is the ship's own position.
Vector4 Ship::GetPointAhead(float seconds) const
{
    const GameEntity& entity = *GetEntity();
    return Vector4Sum(entity.position, Vector4Scaled(entity.forward, GetEngineSpeed() * seconds));
}

std::int32_t Ship::CountTargetableParts() const
{
    return (engines_ ? engines_->CountLivingParts() : 0) + CountLivingTurrets();
}

// Numbers run over the living engine parts first, then over the targetable turrets. With two
// engine parts and three turrets, the first destroyed, number 4 makes wanted 2; the second turret
// brings it to 1 and the third to 0, so index 2 is stored.
void Ship::SelectTargetedPart(std::int32_t number)
{
    // The hull is set first, so a number below 1 or past the last part ends with the hull
    // targeted.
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
        // The order of the test matters: wanted goes down only for a targetable turret, while the
        // index stored is the place among all turrets.
        if (IsTargetable(*turrets_[index]) && --wanted == 0)
        {
            targetedPartKind_ = kTurret;
            targetedPartIndex_ = static_cast<std::int32_t>(index);
            return;
        }
    }
}

// Gives a number in the same order SelectTargetedPart reads, or 0 for the hull when no part lies
// closer than kPartSearchDistance. On equal distances the first part found stays.
std::int32_t Ship::NearestTargetablePart(const Vector4& point) const
{
    std::int32_t nearest = 0;
    float nearestDistance = kPartSearchDistance;
    std::int32_t number = 0;
    const std::int32_t engineParts = engines_ ? engines_->CountLivingParts() : 0;
    for (std::int32_t part = 0; part < engineParts; ++part)
    {
        // Counted before the model is looked up: a part without a model cannot be nearest but
        // still takes its number, or the parts after it would be numbered too low.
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

void Ship::SetPartNames(const WString& engineName, const WString& cannonName)
{
    g_enginePartName = engineName;
    g_cannonName = cannonName;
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

// Only a main turret with ammunition left and a reload delay above zero counts as an energy store;
// DrawPower takes nothing from any other.
bool Ship::MainTurretHasEnergy() const
{
    return mainTurret_ != nullptr && mainTurret_->GetAmmunition() > 0 && mainTurret_->GetParams() != nullptr &&
           mainTurret_->GetParams()->reloadDelay > 0.0f;
}

// A true answer also proves that the engines, shield or main turret exists, which FeedPower relies
// on. The weapons have no fill limit here: they take power only while reloading.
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

// Takes at most one kEnergyUnit out of the store and returns the amount, which the caller must
// feed somewhere or it is lost. If the unit were 10, a shield holding 6 would give all 6, provided
// that is above its empty fraction.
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

// The system must exist: nothing is tested here, since TransferPower comes with a receiver that
// passed CanTakePower or a giver that DrawPower has just drawn from. TransferPower treats the
// result as the share that found no room.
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

// Takes up to one unit from each of the two other systems. CanTakePower is asked once, before the
// first giver, so the receiver may fill up partway; what it then hands back goes to the giver.
void Ship::TransferPower(PowerSystem receiver)
{
    if (!CanTakePower(receiver))
        return;
    // Spoken before any power is drawn, so it is sent even when both givers turn out empty.
    if (party_ == 0)
        Radio(PowerTransferMessage(receiver), RadioMessage::kShipVoice);
    for (PowerSystem giver : {PowerSystem::kEngines, PowerSystem::kShield, PowerSystem::kWeapons})
    {
        if (giver == receiver)
            continue;
        const float amount = DrawPower(giver);
        // The inner call feeds the receiver and the outer one returns the rest: if 10 are drawn
        // and the receiver hands back 4, the giver gets those 4 again.
        if (amount > 0.0f)
            FeedPower(giver, FeedPower(receiver, amount));
    }
}

// Groups for optional equipment are written only when the ship carries it. RestoreState takes back
// hit points, axes, storage, the attack and the docking bay's values, so the names used in both
// must stay alike.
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
        // Counts all parts, not just the living ones, so that a part's index in the attribute name
        // does not shift when others are destroyed. The key is a temporary, but its text lives
        // until the call has returned.
        for (std::int32_t part = 0; part < engines_->GetPartCount(); ++part)
            writer.WriteFloat(IndexedKey("sg_enginesHP%d", part).text, engines_->GetPartHitPoints(part));
    }
    for (std::size_t index = 0; index < turrets_.size(); ++index)
    {
        const Turret& turret = *turrets_[index];
        // The number is the turret's place in turrets_, counted from 0: the first turret writes
        // sg_cannon0ID and sg_cannonAmmo0. A change in turret order would tie saved values to
        // other cannons.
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

// Each value is replaced only if its attribute is there; otherwise the ship keeps what it has. The
// entity and any docking bay must exist before this is called.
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
    // Only the ID is kept, because the target may be a ship that is not yet read.
    // ResumeSavedAttack later gets the ship itself.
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

// Keeps the target as an ID, which outlives the pointer, for RestoreTargetId to look up. No target
// gives 0. The turrets' targets are cleared and not stored.
void Ship::StoreTargetId()
{
    savedTargetId_ = target_ != nullptr ? target_->GetShipId() : 0;
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->ClearTarget();
}

// With a stored ID of 0, target_ is left as it is. The stored ID is not cleared, so a second call
// looks it up again.
void Ship::RestoreTargetId()
{
    if (savedTargetId_ > 0)
        target_ = ShipRegistry::Instance().FindShip(savedTargetId_);
}

// The stored ID is used up first, even if no order follows. A missing or dead target, or the ship
// itself, gives no new order.
void Ship::ResumeSavedAttack(Ship* savedTarget)
{
    savedTargetId_ = 0;
    if (savedTarget != nullptr && savedTarget != this && savedTarget->IsAlive())
        SetOrder(savedTarget->GetEntity()->position, kOrderAttack, savedTarget, 0.0f);
}

// Without a target that has an entity it aims 20 units straight ahead: from the origin, facing
// along z, at (0, 0, 20). fireHeld_ is set either way.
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

// A number the sink already contains is not added again, so repeated calls neither stack the
// message nor pass a new duration.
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

// A pilot voice of 0 or less silences the report, even for a mission target. A ship of party 0
// gives the warning only if it has a shield and that is below half; otherwise the pilot's own line
// is played.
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
    // The lowest share is tested first, since a critical hull is also below the damaged share.
    // With 200 full points, 40 left is critical and 100 is damaged; at 180 a ship without a shield
    // reports the attack and a shielded one says nothing here.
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

// A mission target's end is reported even without a pilot voice, unlike the hit reports; any other
// ship without one dies unheard.
void Ship::SayDying() const
{
    if (party_ == kMissionTargetParty)
        Radio(RadioMessage::kMissionTargetDestroyed, RadioMessage::kShipVoice);
    else if (pilotVoiceId_ > 0)
        Radio(RadioMessage::kPilotDie, pilotVoiceId_);
}
