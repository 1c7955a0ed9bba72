#pragma once

#include "core/CriticalSection.h"
#include "core/RefHolder.h"
#include "scene/Animation.h"
#include "scene/ResourceCache.h"

#include <cstddef>
#include <cstdint>

// Shares animations by the identifier of their requested name. An animation
// whose last reference goes is kept, and a request for the same name
// revives it, until a purge finds it unused for long enough; the renderer
// purges after every frame. At shutdown the animations still held are let go
// with a log line and freed by their last holders.
class AnimationManager
{
public:
    // How long released animations are kept by the renderer's frame purge.
    static constexpr std::uint32_t kFramePurgeAge = 10000;
    // Milliseconds by which released animations age.
    using Clock = std::uint32_t (*)();

    AnimationManager();
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // The animation of that name with a reference for the caller, or an
    // empty holder when its file does not exist (nothing is cached then).
    // A name with a take ("file.fbx@take") reads the file before the '@'
    // but is an animation of its own. A new animation loads on the loader
    // thread when asynchronous, else before the call returns.
    RefHolder<Animation> GetAnimation(const char* name, bool asynchronous);
    // Destroys every released animation that has been unused for at least
    // maxAge milliseconds; 0 destroys every released one.
    void PurgeUnused(std::uint32_t maxAge);
    // A purge of every released animation, then each live one read again.
    void ReloadAll();
    // A purge of every released animation, then the live one of that name,
    // if any, read again.
    void Reload(const char* name);

    // Drops one reference to the animation: see Animation::Release.
    std::int32_t ReleaseReference(Animation* animation);
    // Takes an animation that is being destroyed out of the cache.
    void Remove(Animation* animation);

    // Null: the render device's present time (0 without a device).
    void SetClock(Clock clock) { clock_ = clock; }
    std::uint32_t Now() const;
    CriticalSection& GetLock() { return cache_.GetLock(); }
    bool IsLive(const char* name);
    bool IsReleased(const char* name);
    std::size_t GetLiveCount() { return cache_.GetNamedCount(); }
    std::size_t GetReleasedCount() { return cache_.GetReleasedCount(); }

    // The file an animation name reads: the name cut before the '@' of the
    // first ".fbx@" (any case) that starts at position 4 or later.
    static String FileNameOf(const char* name);

private:
    ResourceCache<Animation> cache_{"Animation"};
    Clock clock_ = nullptr;
};

// The one manager, made on first use.
AnimationManager* GetAnimationManager();
// The manager when it has been made, else null; never makes it.
AnimationManager* ExistingAnimationManager();
// Deletes the manager; the next GetAnimationManager makes a new one.
void DestroyAnimationManager();
