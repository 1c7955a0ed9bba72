/*
 * Tracks shield power against the maximum in the shield's parameter record. SetRecord comes first,
 * because without a record the maximum reads as 0. Regeneration and added power stop at that
 * maximum, and hits drain what is there.
 */
#include "game/world/Shield.h"

#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"

#include <algorithm>

void Shield::SetRecord(std::int32_t id)
{
    id_ = id;
    params_ = ParameterDatabase::Instance().FindShield(id);
    power_ = GetMaxPower();
}

float Shield::GetMaxPower() const
{
    return params_ ? params_->maxPower : 0.0f;
}

void Shield::Regenerate(float seconds)
{
    const float maxPower = GetMaxPower();
    if (params_ == nullptr || power_ >= maxPower)
        return;
    power_ = std::min(maxPower, power_ + params_->regeneration * seconds);
}

float Shield::AddPower(float amount)
{
    power_ += amount;
    const float excess = power_ - GetMaxPower();
    if (excess <= 0.0f)
        return 0.0f;
    power_ -= excess;
    return excess;
}

bool Shield::Absorb(float& damage)
{
    // A hit equal to the power is still held. Power 40 against damage 50 breaks the shield and
    // leaves 10.
    if (damage > power_)
    {
        damage -= power_;
        power_ = 0.0f;
        return false;
    }
    power_ -= damage;
    damage = 0.0f;
    return true;
}

float Shield::GetFraction() const
{
    const float maxPower = GetMaxPower();
    return maxPower > 0.0f ? power_ / maxPower : 0.0f;
}
