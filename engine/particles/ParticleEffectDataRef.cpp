/*
 * Moves one counted use between definitions, replacing the held pointer before the old use is
 * returned; null is accepted and simply means holding nothing.
 */
#include "particles/ParticleEffectDataRef.h"

#include "particles/ParticleEffectData.h"

#include <utility>

void ParticleEffectDataRef::Assign(ParticleEffectData* data)
{
    if (data != nullptr)
        data->AddUse();
    ParticleEffectData* old = std::exchange(data_, data);
    if (old != nullptr)
        old->ReleaseUse();
}

void ParticleEffectDataRef::Release()
{
    if (ParticleEffectData* old = std::exchange(data_, nullptr))
        old->ReleaseUse();
}

std::int32_t ParticleEffectDataRef::UseCount() const
{
    return data_ != nullptr ? data_->useCount : 0;
}
