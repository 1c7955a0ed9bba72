/*
 * Runs a ship's engines: throttle and speed, the power that boosting drains and jump range depends
 * on, the damage to single engine parts, and their effects and sounds. Init comes first, as it
 * stores the record, reads the mounting spots from the ship's model, takes effects from the pool
 * and builds the parts. Requests set a demanded throttle; Update then eases the real throttle
 * toward it, and speed is the record's maximum times throttle times health. Moving the ship does
 * not move the engines: Place has to be called with the new pose. Parts are owned here, while
 * effects are borrowed and handed back through ReleaseAll.
 */
#include "game/world/ShipEngines.h"

#include "game/world/EffectPools.h"
#include "game/world/EngineOwner.h"
#include "game/world/GameEntity.h"
#include "game/world/ParameterRecords.h"

#include "core/VectorMath.h"
#include "scene/VisualEffectObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

ShipEngines::ShipEngines(EffectPools& effects, EffectPool& explosions, WorldSoundPlayer& sounds)
    : effects_(effects), explosions_(explosions), sounds_(sounds)
{
}

// Stops voices and releases borrowed effects, so the sound player and the effects must still exist
// at this point.
ShipEngines::~ShipEngines()
{
    DestroyParts();
}

// Keeps pointers to the record, the ship's entity and the owner, which must therefore outlive the
// engines or the next Init. An empty savedHitPoints leaves the parts as their records build them.
void ShipEngines::Init(EnginesParams& record, float shipScale, const GameEntity& shipEntity, EngineOwner& ship,
                       std::span<const float> savedHitPoints)
{
    // Makes a repeated Init possible: the old effects go back before the lists are filled again.
    DestroyParts();
    throttle_ = demandedThrottle_ = turnJolt_ = 0.0f;
    boosting_ = jumping_ = locked_ = disabled_ = false;
    record_ = &record;
    scale_ = shipScale;
    shipEntity_ = &shipEntity;
    ship_ = &ship;
    power_ = record.maxPower;
    health_ = 1.0f;

    // Needs record_ and must come before the parts, which take their spots from dummies_ by index.
    ReadDummies(shipEntity);
    // A missing effect is stored as null rather than skipped, because Place pairs exhaust_ and
    // dummies_ by index.
    for (std::int32_t index = 0; index < std::min(record.effectCount, EnginesParams::kEffects); ++index)
        exhaust_.push_back(TakeEffect(record.effects[index]));
    TakeSteeringEffects();
    for (std::int32_t index = 0; index < std::min(record.partCount, EnginesParams::kParts); ++index)
    {
        auto part = std::make_unique<EnginePart>(effects_, explosions_);
        part->Init(dummies_[static_cast<std::size_t>(index)], record.parts[index]);
        parts_.push_back(std::move(part));
    }
    RestoreHitPoints(savedHitPoints);
}

void ShipEngines::ReadDummies(const GameEntity& shipEntity)
{
    const EnginesParams& record = *record_;
    // Dummies count from 1, so this is the number of the last one used for boosting: first 5 and
    // count 2 give 6.
    const std::int32_t boostEnd = record.firstBoostEffect + record.boostEffectCount - 1;
    // One list serves exhaust, boost and parts, so it is read as far as the one that reaches
    // furthest.
    const std::int32_t count = std::max({std::min(record.effectCount, EnginesParams::kEffects),
                                         std::min(boostEnd, EnginesParams::kEffects),
                                         std::min(record.partCount, EnginesParams::kParts)});
    dummies_.clear();
    const Vector4& scale = shipEntity.scale;
    for (std::int32_t number = 1; number <= count; ++number)
    {
        const Matrix4 dummy = shipEntity.GetDummyMatrix(("ENGINE" + std::to_string(number)).c_str());
        const Vector4& at = dummy.rows[3];
        ShipFrameSpot spot;
        // Scaled by the ship's size on each axis and kept as an offset from the ship's origin,
        // with w = 0.
        spot.position = {at.x * scale.x, at.y * scale.y, at.z * scale.z, 0.0f};
        spot.forward = dummy.rows[2];
        spot.up = dummy.rows[1];
        dummies_.push_back(spot);
    }
}

void ShipEngines::TakeSteeringEffects()
{
    const EnginesParams& record = *record_;
    const std::array<std::int32_t, kSteeringEffects> ids = {record.steerLeftEffect, record.steerRightEffect,
                                                            record.steerUpEffect, record.steerDownEffect};
    // With no steering effect at all the list stays empty, which is how UpdateSteering knows there
    // is nothing to do.
    if (std::none_of(ids.begin(), ids.end(), [](std::int32_t id) { return id != 0; }))
        return;
    for (const std::int32_t id : ids)
    {
        CachedEffect* effect = TakeEffect(id);
        // Stopped at once so that the effect agrees with the false stored in steeringOn_;
        // SetSteeringEffect acts only on a change.
        if (effect != nullptr && effect->GetEffect() != nullptr)
            effect->GetEffect()->StopEmitting();
        // Null entries are kept, since the slots 0 to 3 stand for left, right, up and down.
        steering_.push_back(effect);
        steeringOn_.push_back(false);
    }
}

void ShipEngines::RestoreHitPoints(std::span<const float> saved)
{
    // The two lists may differ in length. With nothing saved, health keeps the 1 that Init gave
    // it.
    const std::size_t restored = std::min(saved.size(), parts_.size());
    if (restored == 0)
        return;
    // Health counts the restored parts only.
    health_ = 0.0f;
    for (std::size_t index = 0; index < restored; ++index)
    {
        // A saved value of -1 or less leaves the part with the hit points it was built with.
        if (saved[index] > -1.0f)
            parts_[index]->SetHitPoints(saved[index]);
        // With two restored parts of which one lives, health is 0.5, even if there are four parts.
        // The next UpdateHealth counts them all.
        if (parts_[index]->IsAlive())
            health_ += 1.0f / static_cast<float>(restored);
    }
}

// The caller takes over the effect and must see that it is released. Id 0 means no effect, and
// null is a normal result that callers store or skip.
CachedEffect* ShipEngines::TakeEffect(std::int32_t effectCacheId) const
{
    if (effectCacheId == 0)
        return nullptr;
    CachedEffect* effect = effects_.Get(effectCacheId, false);
    if (effect == nullptr)
        return nullptr;
    effect->position = {0.0f, 0.0f, 0.0f, 0.0f};
    effect->SetScale(scale_, false);
    return effect;
}

float ShipEngines::GetSpeed() const
{
    // Lost parts slow the ship in proportion: maximum 100, throttle 0.5 and health 0.75 give 37.5.
    // A throttle above 1, as in a boost, goes beyond the maximum.
    return record_ != nullptr && !disabled_ ? record_->maxSpeed * throttle_ * health_ : 0.0f;
}

float ShipEngines::GetMaxSpeed() const
{
    return record_ != nullptr ? record_->maxSpeed : 0.0f;
}

float ShipEngines::GetPowerFraction() const
{
    if (record_ == nullptr || record_->maxPower <= 0.0f)
        return 0.0f;
    return power_ / record_->maxPower;
}

// Returns the part that did not fit: 90 of 100 with 30 added fills up and returns 20.
float ShipEngines::AddPower(float amount)
{
    power_ += amount;
    const float maxPower = record_ != nullptr ? record_->maxPower : 0.0f;
    if (power_ <= maxPower)
        return 0.0f;
    const float excess = power_ - maxPower;
    power_ = maxPower;
    return excess;
}

float ShipEngines::GetJumpRange() const
{
    // A drain of 0 or less in the data would give no finite range.
    if (record_ == nullptr || record_->hyperjumpDrain <= 0.0f)
        return kMinJumpRange;
    return std::max(record_->maxPower / record_->hyperjumpDrain, kMinJumpRange);
}

// Like GetJumpRange but from the power left now, so it shrinks while boosting. Locked engines give
// 0; otherwise even an empty store gives kMinJumpRange.
float ShipEngines::GetCurrentJumpRange() const
{
    if (locked_)
        return 0.0f;
    if (record_ == nullptr || record_->hyperjumpDrain <= 0.0f)
        return kMinJumpRange;
    return std::max(power_ / record_->hyperjumpDrain, kMinJumpRange);
}

std::int32_t ShipEngines::GetEnginesId() const
{
    return record_ != nullptr ? record_->id : 0;
}

float ShipEngines::GetPartHitPoints(std::int32_t index) const
{
    if (index < 0 || index >= GetPartCount())
        return 0.0f;
    return parts_[static_cast<std::size_t>(index)]->GetHitPoints();
}

std::int32_t ShipEngines::CountLivingParts() const
{
    const auto alive = [](const std::unique_ptr<EnginePart>& part) { return part->IsAlive(); };
    return static_cast<std::int32_t>(std::count_if(parts_.begin(), parts_.end(), alive));
}

namespace
{
const EnginePart* FindLivingPart(const std::vector<std::unique_ptr<EnginePart>>& parts, std::int32_t n)
{
    for (const std::unique_ptr<EnginePart>& part : parts)
    {
        // The count goes down only for living parts, thanks to the order of the &&: with the
        // second of three parts dead, n = 1 finds the third. A negative n finds none.
        if (part->IsAlive() && n-- == 0)
            return part.get();
    }
    return nullptr;
}
} // namespace

// Here n counts living parts only, so the same n can mean another part once one is lost.
// GetPartHitPoints counts all parts instead.
GameEntity* ShipEngines::GetLivingPartModel(std::int32_t n) const
{
    const EnginePart* part = FindLivingPart(parts_, n);
    return part != nullptr ? part->GetModel() : nullptr;
}

float ShipEngines::GetLivingPartHitPoints(std::int32_t n) const
{
    const EnginePart* part = FindLivingPart(parts_, n);
    return part != nullptr ? part->GetHitPoints() : 0.0f;
}

float ShipEngines::GetLivingPartFraction(std::int32_t n) const
{
    const EnginePart* part = FindLivingPart(parts_, n);
    // Zero hit points in the record would mean a division by zero.
    if (part == nullptr || part->GetRecord() == nullptr || part->GetRecord()->hitPoints == 0)
        return 0.0f;
    return part->GetHitPoints() / static_cast<float>(part->GetRecord()->hitPoints);
}

void ShipEngines::SetThrottle(float value)
{
    // Boost and jump set the demanded throttle themselves, so outside requests are dropped until
    // they end.
    if (boosting_ || jumping_)
        return;
    demandedThrottle_ = (locked_ || value < 0.0f) ? 0.0f : std::min(value, 1.0f);
}

void ShipEngines::ToggleBoost()
{
    if (jumping_ || record_ == nullptr)
        return;
    // Switching off is always possible outside a jump; the lock and the power only matter for
    // switching on.
    if (boosting_)
    {
        boosting_ = false;
        // Only the demand goes back to 1; UpdateThrottle brings the real throttle down gradually.
        demandedThrottle_ = 1.0f;
        StopBoostEffects();
        PlayIfSet(record_->boostOffSoundId);
        return;
    }
    if (locked_ || GetPowerFraction() <= kBoostPowerFraction)
        return;
    boosting_ = true;
    demandedThrottle_ = record_->boostSpeedMultiplier;
    StartBoostEffects();
    PlayIfSet(record_->boostOnSoundId);
}

// Tests neither the lock nor the power, so the caller has to decide whether a jump is allowed.
void ShipEngines::StartJump()
{
    if (record_ == nullptr)
        return;
    if (boosting_)
    {
        // The boost effects are left running for the jump; EndJump stops them.
        boosting_ = false;
    }
    else
    {
        StartBoostEffects();
        HideAll();
        ShowAll();
    }
    PlayIfSet(record_->hyperjumpOnSoundId);
    jumping_ = true;
    demandedThrottle_ = kJumpThrottle;
}

void ShipEngines::EndJump()
{
    if (record_ == nullptr)
        return;
    jumping_ = false;
    // Sets both values, so the ship leaves the jump at full throttle at once instead of easing
    // down from jump speed.
    throttle_ = demandedThrottle_ = 1.0f;
    PlayIfSet(record_->hyperjumpOffSoundId);
    StopBoostEffects();
}

void ShipEngines::Update(float dt)
{
    if (record_ == nullptr)
        return;
    UpdateSteering();
    UpdateThrottle(dt);
    // Runs after the throttle, so when power gives out here the lower demand takes effect from the
    // next frame.
    UpdatePower(dt);
    if (throttle_ < kExhaustThrottle)
        HideExhaust();
    else
        ShowExhaust();
    if (!ship_->IsPlayerSide())
        UpdateLoopSounds();
}

void ShipEngines::UpdateThrottle(float dt)
{
    if (throttle_ == demandedThrottle_)
        return;
    // The normal rate takes two seconds from 0 to full throttle. The tests below replace it in
    // turn, so the last one that holds decides.
    float step = 0.5f * dt;
    if (boosting_)
        step = 2.0f * dt;
    if (jumping_)
        step = throttle_ >= record_->boostSpeedMultiplier ? throttle_ * dt : 2.0f * dt;
    if (demandedThrottle_ < 0.0f)
        step = 0.2f * dt;
    // The limits keep the step from overshooting, so the throttle lands exactly on the demand and
    // the equality test at the top ends the easing.
    if (throttle_ < demandedThrottle_)
        throttle_ = std::min(throttle_ + step, demandedThrottle_);
    else
        throttle_ = std::max(throttle_ - step, demandedThrottle_);
}

void ShipEngines::UpdatePower(float dt)
{
    if (boosting_ && !jumping_)
    {
        power_ -= record_->boostDrain * dt;
        // Running dry ends the boost as ToggleBoost does, but without the switch-off sound.
        if (power_ < 0.0f)
        {
            StopBoostEffects();
            power_ = 0.0f;
            boosting_ = false;
            demandedThrottle_ = 1.0f;
        }
    }
    else if (!boosting_ && !jumping_)
    {
        // Power comes back only outside boost and jump; during a jump it neither drains nor
        // recovers here.
        power_ = std::min(power_ + record_->regeneration * dt, record_->maxPower);
    }
}

void ShipEngines::UpdateLoopSounds()
{
    const EnginePart* first = parts_.empty() ? nullptr : parts_.front().get();
    const GameEntity& source = first != nullptr && first->GetModel() != nullptr ? *first->GetModel() : *shipEntity_;
    const bool audible = record_->alwaysPlaySound > 0 || throttle_ > kLoopThrottle;
    const Vector4 velocity = EngineVelocity(source.forward);
    // One lost part is enough to change to the damaged sound. Each branch stops the other voice so
    // that the two loops do not sound together.
    if (health_ < 1.0f && record_->damagedSoundId != 0)
    {
        sounds_.StopVoice(engineVoice_);
        if (audible)
            sounds_.UpdateLoopSound(damagedVoice_, source.position, source.forward, velocity, record_->damagedSoundId,
                                    true, 1.0f);
        return;
    }
    sounds_.StopVoice(damagedVoice_);
    if (record_->soundId != 0 && audible)
        sounds_.UpdateLoopSound(engineVoice_, source.position, source.forward, velocity, record_->soundId, true, 1.0f);
}

void ShipEngines::UpdateSteering()
{
    if (steering_.empty())
        return;
    const TurnRates rates = ship_->GetTurnRates();
    if (record_->soundId != 0)
    {
        const float turning = std::fabs(rates.pitch) + std::fabs(rates.turn);
        // Silent below a combined rate of 0.5 and full above 1, rising evenly between: 0.75 gives
        // 0.5.
        const float level = turning > 1.0f ? 1.0f : (turning < 0.5f ? 0.0f : (turning - 0.5f) * 2.0f);
        sounds_.UpdateLoopSound(engineVoice_, shipEntity_->position, shipEntity_->forward,
                                EngineVelocity(shipEntity_->forward), record_->soundId, true, level);
    }
    // Left and right follow the turn rate, up and down the pitch rate.
    SetSteeringEffect(0, rates.turn);
    // Opposite slots get the same rate with opposite signs, so a turn one way drives one of the
    // pair and shuts off the other.
    SetSteeringEffect(1, -rates.turn);
    SetSteeringEffect(2, rates.pitch);
    SetSteeringEffect(3, -rates.pitch);
}

void ShipEngines::SetSteeringEffect(std::size_t index, float rate)
{
    CachedEffect* entity = steering_[index];
    if (entity == nullptr || entity->GetEffect() == nullptr)
        return;
    VisualEffectObject& effect = *entity->GetEffect();
    const bool wasOn = steeringOn_[index];
    // An effect that is on is measured against a different limit from one that is off, so that a
    // rate hovering near one limit need not switch it every frame.
    const bool on = rate > (wasOn ? kSteeringKeepRate : kSteeringStartRate);
    if (on)
    {
        const float strength = std::clamp(std::fabs(rate), 0.4f, 1.1f);
        const float size = entity->GetScale();
        entity->SetEffectScaling(false);
        // Strength 0.4 to 1.1 becomes 0.3 to 0.79 of the effect's size; a rate of 0.9 gives 0.65.
        effect.SetScale(size, ((strength - 0.4f) * 0.7f + 0.3f) * size, false);
    }
    // The size above follows the rate every frame, but emitting is started or stopped only when
    // the state changes.
    if (on == wasOn)
        return;
    steeringOn_[index] = on;
    if (on)
        effect.StartEmitting(false);
    else
        effect.StopEmitting();
}

// Returns true only if a part was lost. A part that survives does not end the search, so one hit
// can hurt several parts within range, but it destroys one at most.
bool ShipEngines::ApplyDamage(const Vector4& hitPoint, float damage)
{
    if (record_ == nullptr || record_->immune >= 1)
        return false;
    // Armour is a percentage taken off: armor 25 turns a hit of 8 into 6.
    if (record_->armor > 0)
        damage = static_cast<float>(100 - record_->armor) * damage * 0.01f;
    for (const std::unique_ptr<EnginePart>& part : parts_)
    {
        if (!part->IsAlive())
            continue;
        const Vector4 offset = Vector4Difference(part->GetModel()->position, hitPoint);
        if (std::sqrt(Dot3(offset, offset)) >= kPartHitRange)
            continue;
        part->ApplyDamage(damage);
        if (part->IsAlive())
            continue;
        // The floor is written into the shared record, so every ship of
        // these engines turns with it from now on.
        if (record_->rotateSpeed < kMinRotateSpeed)
            record_->rotateSpeed = kMinRotateSpeed;
        // Slow-turning engines get the larger jolt. The division is why the floor on rotateSpeed
        // is applied first.
        turnJolt_ = kLostPartJolt / record_->rotateSpeed;
        // Brings the lost part to the ship's present pose before its model serves as the place for
        // the dropped item.
        part->Place(shipEntity_->position, shipEntity_->forward, shipEntity_->up);
        UpdateHealth();
        if (part->GetModel() != nullptr)
            ship_->DropItem(*part->GetModel());
        return true;
    }
    return false;
}

// Needs at least one part, which holds where it is called, after a part was lost. Three living
// parts out of four give 0.75.
void ShipEngines::UpdateHealth()
{
    health_ = static_cast<float>(CountLivingParts()) / static_cast<float>(parts_.size());
}

void ShipEngines::Place(const Vector4& shipPosition, const Vector4& shipForward, const Vector4& shipUp)
{
    const Matrix4 orientation = ShipFrameSpot::ShipOrientation(shipForward, shipUp);
    for (const std::unique_ptr<EnginePart>& part : parts_)
        part->Place(shipPosition, shipForward, shipUp);
    for (std::size_t index = 0; index < exhaust_.size(); ++index)
    {
        if (exhaust_[index] != nullptr)
            dummies_[index].PlaceEntity(*exhaust_[index], orientation, shipPosition);
    }
    for (std::size_t index = 0; index < boost_.size(); ++index)
    {
        // firstBoostEffect counts from 1 and dummies_ from 0: with 5, the second boost effect uses
        // index 5, the dummy ENGINE6.
        const auto dummy = static_cast<std::size_t>(record_->firstBoostEffect - 1) + index;
        if (boost_[index] != nullptr && dummy < dummies_.size())
            dummies_[dummy].PlaceEntity(*boost_[index], orientation, shipPosition);
    }
    // Steering effects have no dummy of their own and take the ship's position and axes directly.
    for (CachedEffect* effect : steering_)
    {
        if (effect == nullptr)
            continue;
        effect->position = shipPosition;
        effect->forward = shipForward;
        effect->up = shipUp;
        effect->UpdateWorldMatrix();
    }
}

void ShipEngines::ShowAll()
{
    for (const std::unique_ptr<EnginePart>& part : parts_)
        part->Show();
    for (const std::vector<CachedEffect*>* effects : {&exhaust_, &boost_, &steering_})
    {
        for (CachedEffect* effect : *effects)
        {
            if (effect != nullptr)
                effect->Show();
        }
    }
}

void ShipEngines::HideAll()
{
    for (const std::unique_ptr<EnginePart>& part : parts_)
        part->Hide();
    for (const std::vector<CachedEffect*>* effects : {&exhaust_, &boost_, &steering_})
    {
        for (CachedEffect* effect : *effects)
        {
            if (effect != nullptr)
                effect->Hide();
        }
    }
}

void ShipEngines::ShowExhaust()
{
    for (CachedEffect* effect : exhaust_)
    {
        if (effect != nullptr)
            effect->Show();
    }
}

void ShipEngines::HideExhaust()
{
    for (CachedEffect* effect : exhaust_)
    {
        if (effect != nullptr)
            effect->Hide();
    }
}

std::int32_t ShipEngines::BoostEffectId(std::int32_t index) const
{
    const std::int32_t slot = record_->firstBoostEffect - 1 + index;
    // A slot outside the record's table gives 0, which TakeEffect turns into no effect.
    return slot >= 0 && slot < EnginesParams::kEffects ? record_->boostEffects[slot] : 0;
}

void ShipEngines::StartBoostEffects()
{
    // A filled list means the effects are already running, so a second start does not borrow them
    // again.
    if (!boost_.empty() || record_ == nullptr)
        return;
    for (std::int32_t index = 0; index < record_->boostEffectCount; ++index)
    {
        CachedEffect* effect = TakeEffect(BoostEffectId(index));
        if (effect != nullptr)
            effect->Show();
        // Null is stored too, to keep the index in step with the dummies that Place uses.
        boost_.push_back(effect);
    }
}

void ShipEngines::StopBoostEffects()
{
    ReleaseAll(boost_);
}

// Leaves the parts and voices alone, so Ship::Destroy can call it while the dying ship still
// carries its engines. The on flags must be cleared along with the steering effects they belong
// to.
void ShipEngines::StopAllEffects()
{
    ReleaseAll(exhaust_);
    ReleaseAll(boost_);
    ReleaseAll(steering_);
    steeringOn_.clear();
}

// Can be called repeatedly, as FinishDying, Init and the destructor may all do: by then the lists
// are empty.
void ShipEngines::DestroyParts()
{
    StopAllEffects();
    sounds_.StopVoice(engineVoice_);
    sounds_.StopVoice(damagedVoice_);
    parts_.clear();
}

void ShipEngines::ReleaseAll(std::vector<CachedEffect*>& effects)
{
    for (CachedEffect* effect : effects)
    {
        if (effect != nullptr)
            effect->Release();
    }
    // Emptying the list keeps a released effect from being used or released again.
    effects.clear();
}

// Used for the sounds only. Health is left out, unlike in GetSpeed, and record_ must be set.
Vector4 ShipEngines::EngineVelocity(const Vector4& forward) const
{
    return Vector4Scaled(Normalize3(forward), record_->maxSpeed * throttle_);
}

void ShipEngines::PlayIfSet(std::int32_t soundId)
{
    if (soundId != 0)
        sounds_.PlaySound(soundId);
}
