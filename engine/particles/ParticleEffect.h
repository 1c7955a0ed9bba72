#pragma once

#include "scene/VisualEffect.h"

class ParticleEffectData;

// The visual effect of one ".prt" file: it holds the file's definition,
// shared through the particle caches, for every instance that plays it.
// A screen-space effect makes screen-space instances only.
class ParticleEffect final : public VisualEffect
{
public:
    ParticleEffect(const char* name, bool screenSpace);

    // Takes the definition of the name from the particle caches; the
    // effect counts as loaded even when the file cannot be read, and then
    // plays nothing.
    void Load() override;
    VisualEffectInstance* MakeInstance(SceneObject* owner, std::int32_t randomSeed) override;
    // Emitter lists only.
    void ForEachEmitter(void*) override {}
    std::int32_t GetEmitterCount() override { return 0; }
    ListEmitter* GetEmitter(std::int32_t) override { return nullptr; }
    void AddEmitter(ListEmitter*) override {}
    void RemoveEmitter(ListEmitter*) override {}

    // Null when the file could not be read.
    ParticleEffectData* GetData() const { return data_; }
    bool IsScreenSpace() const { return screenSpace_; }

protected:
    ~ParticleEffect() override;

private:
    ParticleEffectData* data_ = nullptr;
    bool screenSpace_;
};
