#pragma once

#include "core/RefHolder.h"
#include "render/NameKeyedCache.h"

#include <atomic>
#include <cstdint>
#include <vector>

class DAL_Device;
class Effect;

// The cache of effects by name. An effect leaves it when its last reference
// goes; the next request loads it again. Requests may come from any thread.
class EffectManager
{
public:
    // The skinned variant of an effect built from source.
    static constexpr std::uint32_t kSkinnedKeyHigh = 0xDEADBEEF;
    static constexpr std::uint32_t kSkinnedKeyLow = 0xFEEEFEEE;

    static EffectManager& Instance();

    // Called once at renderer start-up: takes in the built-in effect
    // table's registration flag, which keeps the table in the program.
    // Later calls do nothing.
    void CheckEmbeddedEffects();
    static std::uint32_t GetEmbeddedEffectsLinked() { return s_EmbeddedEffectsLinked.load(std::memory_order_acquire); }

    // The renderer gives the device when it starts and null when it shuts
    // down; without one nothing new is loaded.
    void SetDevice(DAL_Device* device);
    DAL_Device* GetDevice() const { return device_.load(std::memory_order_acquire); }

    // The effect file of that name, loaded on first request; empty without
    // a device or when it does not load.
    RefHolder<Effect> GetEffect(const char* name);
    // The effect built from the source of that name, as the skinned
    // variant when asked.
    RefHolder<Effect> GetSourceEffect(const char* name, bool skinned);

    // Reads every effect again; results are ignored.
    void ReloadAll();
    // Reads again the plain and the skinned effect of the name, appending
    // each that reloaded.
    void ReloadByName(const char* name, std::vector<Effect*>& reloaded);
    // Every pass uploads every parameter again (after a device reset).
    void InvalidateAll();
    // At shutdown, before the device goes: every effect gives up its
    // device objects and leaves the cache, whatever its count. An effect
    // still held afterwards stays an empty shell that its last holder
    // frees.
    void DestroyAll();

    static std::uint64_t SkinnedKey(std::uint64_t key)
    {
        return NameKeyedCache<Effect>::VariantKey(key, kSkinnedKeyHigh, kSkinnedKeyLow);
    }

    // For effects: entering and leaving the cache.
    void Register(std::uint64_t key, Effect* effect) { cache_.Insert(key, effect); }
    void Unregister(std::uint64_t key, const Effect* effect) { cache_.Remove(key, effect); }
    CriticalSection& GetLock() { return cache_.GetLock(); }
    // The effect under the key without a reference; for tests.
    Effect* Peek(std::uint64_t key) { return cache_.Peek(key); }

private:
    EffectManager() = default;

    template <typename Load>
    RefHolder<Effect> GetOrLoad(const char* name, std::uint64_t key, Load load);
    bool ReloadKey(std::uint64_t key, std::vector<Effect*>& reloaded);

    static std::atomic<std::uint32_t> s_EmbeddedEffectsLinked;

    NameKeyedCache<Effect> cache_;
    std::atomic<DAL_Device*> device_{nullptr};
};
