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

protected:
    void MarkLoaded() { loaded_.store(true, std::memory_order_release); }

private:
    template <typename T>
    friend class ResourceCache;

    enum class CacheSlot : std::uint8_t
    {
        kNone,
        kNamed,
        kUnnamed,
    };

    // Written under the cache's lock: which container holds the resource.
    CacheSlot cacheSlot_ = CacheSlot::kNone;
    std::uint64_t cacheKey_ = 0;
    std::atomic<bool> loaded_{false};
};
