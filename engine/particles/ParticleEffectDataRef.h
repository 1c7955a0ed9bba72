#pragma once

#include <cstdint>

class ParticleEffectData;

// A counted reference to a shared effect definition: while it is held, the
// definition's use count stays raised and the cache does not age it.
class ParticleEffectDataRef
{
public:
    ParticleEffectDataRef() = default;
    ~ParticleEffectDataRef() { Release(); }
    ParticleEffectDataRef(const ParticleEffectDataRef&) = delete;
    ParticleEffectDataRef& operator=(const ParticleEffectDataRef&) = delete;

    // The new definition's count is raised before the old one's is lowered,
    // so holding the same definition again never lets its count reach 0.
    void Assign(ParticleEffectData* data);
    // Holds what other holds.
    void AssignFrom(const ParticleEffectDataRef& other) { Assign(other.data_); }
    // Lowers the count and holds nothing.
    void Release();

    const ParticleEffectData* Get() const { return data_; }
    const ParticleEffectData* operator->() const { return data_; }
    const ParticleEffectData& operator*() const { return *data_; }
    explicit operator bool() const { return data_ != nullptr; }
    // The held definition's use count; 0 when nothing is held.
    std::int32_t UseCount() const;

private:
    ParticleEffectData* data_ = nullptr;
};
