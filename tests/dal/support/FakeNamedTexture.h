#pragma once

#include "core/RefCounted.h"
#include "dal/DAL_TextureCache.h"

#include <atomic>
#include <cstdint>
#include <thread>

// A named texture without GL: it keeps the cache's release protocol and
// counts what the cache asks of it.
class FakeNamedTexture : public RefCounted
{
public:
    using Cache = DAL_TextureCache<FakeNamedTexture>;

    // Shared by the textures of one test.
    struct World
    {
        std::atomic<std::uint32_t> now{0};
        std::atomic<int> alive{0};
        Cache* cache = nullptr;
        // Gives other threads a chance to look the texture up between its
        // count reaching 0 and its arrival at the cache.
        bool yieldBeforeRelease = false;
    };

    FakeNamedTexture(World& world, std::uint64_t key) : world_(world), key_(key) { world_.alive.fetch_add(1); }

    static void Destroy(FakeNamedTexture* texture) { DeleteObject(texture); }

    std::int32_t Release() override
    {
        const std::int32_t left = DecrementRef();
        if (left == 0)
            HandToCache();
        return left;
    }
    // Drops a reference but leaves the hand-over to the cache to the test,
    // as a thread preempted between the two steps would.
    void DropLastReferenceOnly() { DecrementRef(); }
    void HandToCache()
    {
        releaseTime_ = world_.now.load();
        if (world_.yieldBeforeRelease)
            std::this_thread::yield();
        world_.cache->Release(this);
    }

    std::uint64_t GetNameHash() const { return key_; }
    std::uint32_t GetReleaseTime() const { return releaseTime_; }
    std::uint32_t GetLastUseTime() const { return lastUseTime_; }
    void SetLastUseTime(std::uint32_t time) { lastUseTime_ = time; }
    void Evict() { ++evictions; }
    void Reload() { ++reloads; }
    bool IsIntact() const { return magic_ == kMagic; }

    int evictions = 0;
    int reloads = 0;

protected:
    ~FakeNamedTexture() override
    {
        magic_ = 0;
        world_.alive.fetch_sub(1);
    }

private:
    static constexpr std::uint32_t kMagic = 0x7e57ab1e;

    World& world_;
    std::uint64_t key_;
    std::uint32_t releaseTime_ = 0;
    std::uint32_t lastUseTime_ = 0;
    std::uint32_t magic_ = kMagic;
};
