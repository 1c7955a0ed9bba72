#pragma once

#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CachedEffect;
class EffectPools;

// Plays a sound at a position, heard from a direction.
using ExplosionSound = std::function<void(const Vector4& position, const Vector4& direction, std::int32_t soundId)>;

// One explosion slot: the cache entity it plays, null while free.
class PooledEffect
{
public:
    // Plays the EXPLOSION record at the position with its sound; the slot
    // stays free, and silent, when there is no record or no free entity of
    // its effect cache.
    CachedEffect* Play(EffectPools& pools, const ExplosionSound& sound, const Vector4& position,
                       std::int32_t explosionId);
    void Show();
    void Hide();
    // Hands the entity back to the cache and frees the slot.
    void Release();
    void ReleaseIfFinished();

    bool IsFree() const { return entity_ == nullptr; }
    CachedEffect* GetEntity() const { return entity_; }

private:
    CachedEffect* entity_ = nullptr;
};

// The explosions playing now, each in a slot borrowing an effect from the
// effect cache until the effect has finished. Slots are added whenever all
// are busy and never removed. Main thread only.
class EffectPool
{
public:
    static EffectPool& Instance();

    explicit EffectPool(EffectPools& pools);
    ~EffectPool();
    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;

    void SetSound(ExplosionSound sound) { sound_ = std::move(sound); }

    // The explosion in the first free slot (a new one when all are busy),
    // shown at the position with its sound; null when it cannot play, which
    // is silent as well.
    CachedEffect* Spawn(const Vector4& position, std::int32_t explosionId);
    // Frees the slots whose effects have finished.
    void Update();
    void ShowAll();
    void HideAll();

    std::size_t GetSlotCount() const { return slots_.size(); }

private:
    EffectPools& pools_;
    ExplosionSound sound_;
    std::vector<std::unique_ptr<PooledEffect>> slots_;
};
