#pragma once

#include "core/RefCounted.h"

#include <atomic>
#include <cstdint>

template <typename T>
class ResourceCache;

// A shared resource that a ResourceCache hands out by name. Its loaded flag
// is written by the loader thread and read by the threads that use the
// resource: setting it publishes everything the load wrote.
class CachedResource : public RefCounted
{
public:
    bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
    // The clock stamp of the last release, for a cache that keeps released
    // resources a while.
    std::uint32_t GetReleaseStamp() const { return releaseStamp_; }

protected:
    void MarkLoaded() { loaded_.store(true, std::memory_order_release); }
    // Before a resource loads again in place.
    void MarkUnloaded() { loaded_.store(false, std::memory_order_release); }

private:
    template <typename T>
    friend class ResourceCache;

    enum class CacheSlot : std::uint8_t
    {
        kNone,
        kNamed,
        kUnnamed,
        kReleased,
    };

    // Written under the cache's lock: which container holds the resource.
    CacheSlot cacheSlot_ = CacheSlot::kNone;
    std::uint64_t cacheKey_ = 0;
    std::uint32_t releaseStamp_ = 0;
    std::atomic<bool> loaded_{false};
};
