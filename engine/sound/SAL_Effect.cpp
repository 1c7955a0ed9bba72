/*
 * Stages reverb parameters under the device lock and takes them into use in Update, which an
 * atomic counter tells whether anything was staged since the last time.
 */
#include "sound/SAL_Effect.h"

#include "sound/SAL_Device.h"
#include "sound/SAL_ReverbPresets.h"

SAL_Effect::SAL_Effect(SAL_Device& device)
    : device_(device), current_(SAL_ReverbPresets[0]), pending_(SAL_ReverbPresets[0])
{
}

std::int32_t SAL_Effect::Release()
{
    const std::int32_t left = DecrementRef();
    if (left == 0)
        device_.QueueEffectDelete(*this);
    return left;
}

void SAL_Effect::SetParameters(const SAL_EffectParameters* parameters)
{
    CriticalSectionGuard guard(device_.GetLock());
    pending_ = parameters != nullptr ? *parameters : SAL_ReverbPresets[0];
    dirty_.fetch_add(1, std::memory_order_acq_rel);
}

SAL_EffectParameters SAL_Effect::GetParameters() const
{
    CriticalSectionGuard guard(device_.GetLock());
    return pending_;
}

void SAL_Effect::Update()
{
    // The counter is cleared before the copy, so a staging that lands in between is merely applied
    // twice and never lost.
    if (dirty_.exchange(0, std::memory_order_acq_rel) == 0)
        return;
    {
        CriticalSectionGuard guard(device_.GetLock());
        current_ = pending_;
    }
    ApplyParameters();
}
