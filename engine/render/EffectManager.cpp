/*
 * Hands out shared effects by key, loading one when the cache has none. Effects enter the cache in
 * their constructor and leave it in their destructor, so the manager only looks up, creates and
 * reloads. The cache lock ties these together: requests and reloads by name hold it throughout,
 * and a dying effect must take it before freeing its contents.
 */
#include "render/EffectManager.h"

#include "core/HashId.h"
#include "render/Effect.h"
#include "render/EmbeddedEffectTable.h"

EffectManager& EffectManager::Instance()
{
    static EffectManager instance;
    return instance;
}

void EffectManager::SetDevice(DAL_Device* device)
{
    device_.store(device, std::memory_order_release);
}

template <typename Load>
RefHolder<Effect> EffectManager::GetOrLoad(const char* name, std::uint64_t key, Load load)
{
    // Held across the load as well, so a second thread asking for the same key waits and then
    // finds the finished effect instead of building another.
    const CriticalSectionGuard guard(cache_.GetLock());
    if (RefHolder<Effect> found = cache_.Find(key))
        return found;
    if (GetDevice() == nullptr)
        return {};
    // The constructor makes the cache entry. On a failed load this holder's release destroys the
    // effect, which removes the entry, so the next request tries again.
    RefHolder<Effect> effect = RefHolder<Effect>::Adopt(new Effect(name, key));
    if (!load(*effect))
        return {};
    return effect;
}

std::atomic<std::uint32_t> EffectManager::s_EmbeddedEffectsLinked{0};

void EffectManager::CheckEmbeddedEffects()
{
    if (s_EmbeddedEffectsLinked.load(std::memory_order_acquire) != 0)
        return;
    s_EmbeddedEffectsLinked.store(EmbeddedEffectTable::s_Registered ? 1u : 0u, std::memory_order_release);
}

RefHolder<Effect> EffectManager::GetEffect(const char* name)
{
    return GetOrLoad(name, HashIdPath(name), [](Effect& effect) { return effect.Load(); });
}

RefHolder<Effect> EffectManager::GetSourceEffect(const char* name, bool skinned)
{
    const std::uint64_t key = skinned ? SkinnedKey(HashIdPath(name)) : HashIdPath(name);
    return GetOrLoad(name, key, [skinned](Effect& effect) { return effect.LoadFromSource(skinned); });
}

void EffectManager::ReloadAll()
{
    cache_.ForEach([](std::uint64_t, Effect* effect) { effect->Reload(); });
}

bool EffectManager::ReloadKey(std::uint64_t key, std::vector<Effect*>& reloaded)
{
    // An effect whose count reached 0 is being destroyed on another thread
    // and must not be handed out.
    Effect* effect = cache_.Peek(key);
    if (effect == nullptr || effect->GetRefCount() == 0 || !effect->Reload())
        return false;
    // The list receives bare pointers without a reference.
    reloaded.push_back(effect);
    return true;
}

void EffectManager::ReloadByName(const char* name, std::vector<Effect*>& reloaded)
{
    // Peek adds no reference; the lock is what keeps an effect from freeing its contents during
    // the reload.
    const CriticalSectionGuard guard(cache_.GetLock());
    const std::uint64_t key = HashIdPath(name);
    ReloadKey(key, reloaded);
    ReloadKey(SkinnedKey(key), reloaded);
}

void EffectManager::InvalidateAll()
{
    cache_.ForEach([](std::uint64_t, Effect* effect) { effect->InvalidateAllParameters(); });
}

void EffectManager::DestroyAll()
{
    cache_.ForEach([this](std::uint64_t key, Effect* effect) {
        // A holder kept past shutdown must reach neither device objects,
        // which are about to go, nor a freed effect: it keeps an empty
        // shell that its last release frees.
        effect->ReleaseContents();
        cache_.Remove(key, effect);
    });
}
