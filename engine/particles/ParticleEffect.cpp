/*
 * Ties a named visual effect to a shared particle definition: loading takes one use of it, and the
 * destructor gives that use back.
 */
#include "particles/ParticleEffect.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectInstance.h"
#include "particles/ParticleEffectSystem.h"

#include <utility>

ParticleEffect::ParticleEffect(const char* name, bool screenSpace) : VisualEffect(name), screenSpace_(screenSpace) {}

ParticleEffect::~ParticleEffect()
{
    if (data_ != nullptr)
        ReleaseParticleEffectData(*data_);
}

void ParticleEffect::Load()
{
    if (!GetName().IsEmpty())
    {
        // The new use is taken before the old one is returned, so loading again does not let go
        // early.
        ParticleEffectData* loaded = GetParticleEffectData(GetName());
        if (ParticleEffectData* old = std::exchange(data_, loaded))
            ReleaseParticleEffectData(*old);
    }
    MarkLoaded();
}

VisualEffectInstance* ParticleEffect::MakeInstance(SceneObject* owner, std::int32_t randomSeed)
{
    return new ParticleEffectInstance(*this, owner, screenSpace_, randomSeed);
}
