#pragma once

#include "core/RefHolder.h"
#include "scene/ResourceCache.h"
#include "scene/VisualEffect.h"

#include <cstddef>
#include <cstdint>

class CriticalSection;
class EffectRuntimeHooks;

// Shares visual effects by name, runs the effect system's frame step and
// hands the camera to the particle runtime before each effect batch. Its
// lock guards the effect cache and every effect's instance list.
class VisualEffectManager
{
public:
    // Makes an effect of one kind for a name and the screen-space flag.
    using EffectMaker = VisualEffect* (*)(const char* name, bool screenSpace);

    static constexpr std::int64_t kTickMilliseconds = 128;
    static constexpr std::int32_t kMostTicksPerFrame = 8;
    // The batch drawn with the background (render layer -1), and the rest.
    static constexpr std::int32_t kBackgroundBatch = 1;
    static constexpr std::int32_t kMainBatch = 0;

    VisualEffectManager();
    ~VisualEffectManager();
    VisualEffectManager(const VisualEffectManager&) = delete;
    VisualEffectManager& operator=(const VisualEffectManager&) = delete;

    // The effect of that name, shared, with a reference for the caller; a
    // new one loads on the loader thread when asynchronous, else at once
    // under the lock, so no other thread takes it half loaded.
    // A null or empty name, or alwaysNew, makes an effect of its own that
    // is loaded at once. Empty when no kind can make the effect.
    RefHolder<VisualEffect> GetEffect(const char* name, bool screenSpace, bool asynchronous, bool alwaysNew);
    // A new uncached effect: a particle effect for a ".prt" name (the case
    // counts), an emitter list for anything else. Null, with a log line,
    // while no maker of that kind is registered.
    VisualEffect* CreateEffect(const char* name, bool screenSpace);
    // Takes an effect that is being destroyed out of the cache.
    void RemoveEffect(VisualEffect* effect);
    // Drops one reference to the effect; the count left, 0 when it was the
    // last.
    std::int32_t ReleaseReference(VisualEffect* effect);

    // The frame step, before any scene object is updated: the runtime's
    // clock, the ageing of its caches and its frame statistics.
    void Update();
    // Moves the ageing clock to now (milliseconds) in whole ticks and
    // returns how many passed: none below one tick, at most
    // kMostTicksPerFrame, after which the clock restarts at now. A clock
    // that went back restarts there.
    std::int32_t AdvanceTickClock(std::int64_t now);
    // Before the effect batch kBackgroundBatch or kMainBatch is drawn.
    void PrepareCamera(std::int32_t batch);
    void EndDraw() {}
    void PurgeCaches();
    // At shutdown, once the effect objects are gone: the cache lets go of
    // every effect (one still held is logged and freed by its last holder)
    // and the runtime forgets its statistics and frees its caches.
    void ReleaseAll();
    // Makes every visual-effect object take its effect anew.
    void ReloadAll();

    CriticalSection& GetLock() { return cache_.GetLock(); }
    void SetEffectMakers(EffectMaker particleEffects, EffectMaker emitterLists);
    // Null stops the hand-over.
    void SetRuntimeHooks(EffectRuntimeHooks* hooks) { hooks_ = hooks; }

    std::int64_t GetTickClock() const { return tickClock_; }
    std::int32_t GetDrawBatch() const { return drawBatch_; }
    bool HoldsName(const char* name);
    std::size_t GetNamedCount() { return cache_.GetNamedCount(); }
    std::size_t GetUnnamedCount() { return cache_.GetUnnamedCount(); }

private:
    ResourceCache<VisualEffect> cache_{"Visual effect"};
    EffectMaker particleEffectMaker_ = nullptr;
    EffectMaker emitterListMaker_ = nullptr;
    EffectRuntimeHooks* hooks_ = nullptr;
    std::int64_t tickClock_ = 0;
    std::int32_t drawBatch_ = kMainBatch;
};

// The one manager, made on first use.
VisualEffectManager* GetVisualEffectManager();
// The manager when it has been made, else null; never makes it.
VisualEffectManager* ExistingVisualEffectManager();
// Deletes the manager; the next GetVisualEffectManager makes a new one.
void DestroyVisualEffectManager();
