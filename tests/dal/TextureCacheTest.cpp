/*
 * Tests the cache of named textures with fake textures that count reloads, evictions and live
 * objects. A lookup gives another reference to a live texture, revives a released one or calls the
 * factory; the last release moves a texture to the released map, where a purge destroys it by age.
 * Time is passed in or set on the shared world object, so ages are exact, wraparound included. The
 * fixture gives that world its pointer to the cache before a test body runs.
 */
#include "dal/DAL_TextureCache.h"
#include "support/FakeNamedTexture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class TextureCacheTest : public ::testing::Test
{
protected:
    // Members are built in the order declared, so lock_ exists when MakeLock creates it, just
    // before the cache receives it.
    TextureCacheTest() : cache_(MakeLock(lock_), &FakeNamedTexture::Destroy) { world_.cache = &cache_; }

    static CriticalSection& MakeLock(CriticalSection& lock)
    {
        lock.Create();
        return lock;
    }

    FakeNamedTexture::Cache::Lookup Load(std::uint64_t key)
    {
        return cache_.Find(key, [&] { return new FakeNamedTexture(world_, key); });
    }

    // A texture loaded and let go at the given time, now in the released map.
    FakeNamedTexture* LoadAndRelease(std::uint64_t key, std::uint32_t time)
    {
        world_.now = time;
        auto lookup = Load(key);
        // The raw pointer outlives the release because the cache keeps released textures until a
        // purge.
        FakeNamedTexture* texture = lookup.texture.Get();
        lookup.texture.Release();
        return texture;
    }

    CriticalSection lock_;
    FakeNamedTexture::World world_;
    FakeNamedTexture::Cache cache_;
};

TEST(TextureKeyTest, PathSpellingsShareAKeyAndMipmapsSplitIt)
{
    const std::uint64_t key = DAL_TextureKey("Textures\\Wall.DDS", true);
    EXPECT_EQ(key, DAL_TextureKey("textures/wall.dds", true));
    EXPECT_NE(key, DAL_TextureKey("textures/wall.dds", false));
    // The lowest bit is the mipmap flag; the remaining bits are the same for both variants of a
    // path.
    EXPECT_EQ(key & 1, 1u);
    EXPECT_EQ(DAL_TextureKey("textures/wall.dds", false) & 1, 0u);
    EXPECT_EQ(key | 1, DAL_TextureKey("textures/wall.dds", false) | 1);
}

TEST_F(TextureCacheTest, SameKeyGivesTheLiveTextureWithAnotherReference)
{
    auto first = Load(10);
    auto second = Load(10);
    auto other = Load(11);
    EXPECT_TRUE(first.isNew);
    EXPECT_FALSE(second.isNew);
    EXPECT_EQ(first.texture.Get(), second.texture.Get());
    EXPECT_EQ(first.texture->GetRefCount(), 2);
    EXPECT_NE(first.texture.Get(), other.texture.Get());
    EXPECT_EQ(cache_.GetLiveCount(), 2u);
}

TEST_F(TextureCacheTest, ReleasedTextureIsRevivedWithoutALoad)
{
    FakeNamedTexture* texture = LoadAndRelease(10, 100);
    EXPECT_EQ(cache_.GetLiveCount(), 0u);
    EXPECT_EQ(cache_.GetReleasedCount(), 1u);
    EXPECT_EQ(world_.alive, 1);

    auto revived = Load(10);
    EXPECT_FALSE(revived.isNew);
    EXPECT_EQ(revived.texture.Get(), texture);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(cache_.GetLiveCount(), 1u);
    EXPECT_EQ(cache_.GetReleasedCount(), 0u);
}

TEST_F(TextureCacheTest, PurgeOfZeroDestroysReleasedTexturesSoTheNextLoadIsNew)
{
    LoadAndRelease(10, 100);
    auto held = Load(11);
    // An age of 0 destroys even a texture released at this very moment, but leaves the held one.
    cache_.Purge(100, 0);
    EXPECT_EQ(world_.alive, 1);
    EXPECT_EQ(cache_.GetReleasedCount(), 0u);
    EXPECT_TRUE(Load(10).isNew);
}

TEST_F(TextureCacheTest, PurgeDestroysReleasedTexturesByAge)
{
    struct Case
    {
        std::uint32_t releasedAt;
        std::uint32_t now;
        std::uint32_t age;
        bool destroyed;
    };
    // Age is now minus release time in unsigned 32-bit arithmetic, and reaching the limit is
    // enough: 1099 - 100 = 999 stays, 1000 goes. Across the wrap, 0x100 - 0xFFFFFF00 gives 0x200.
    const Case cases[] = {
        {100, 1099, 1000, false},
        {100, 1100, 1000, true},
        {0xFFFFFF00u, 0x100, 0x200, true}, // the clock wrapped in between
        {0xFFFFFF00u, 0x100, 0x201, false},
        {500, 500, 0, true},
    };
    for (const Case& test : cases)
    {
        LoadAndRelease(10, test.releasedAt);
        cache_.Purge(test.now, test.age);
        EXPECT_EQ(cache_.GetReleasedCount(), test.destroyed ? 0u : 1u) << test.now << " " << test.age;
        // Clears a survivor so that the next case loads a new texture under the same key.
        cache_.Purge(test.now, 0);
    }
}

TEST_F(TextureCacheTest, LiveTexturesAreEvictedOnlyAboveASecondAfterTenTimesTheAge)
{
    struct Case
    {
        std::uint32_t age;
        std::uint32_t idle;
        bool evicted;
    };
    // An age of 1000 evicts nothing, however long the idle time; at 1001 the limit is ten times
    // the age, 10010. For 0x80000000 a 32-bit product would wrap to 0 and evict at once.
    const Case cases[] = {
        {1000, std::numeric_limits<std::uint32_t>::max(), false},
        {1001, 10009, false},
        {1001, 10010, true},
        {0x80000000u, std::numeric_limits<std::uint32_t>::max(), false}, // ten times does not wrap
    };
    for (const Case& test : cases)
    {
        auto lookup = Load(10);
        lookup.texture->SetLastUseTime(5);
        // With the largest idle time the sum wraps to 4, and 4 - 5 gives that idle time back.
        cache_.Purge(5 + test.idle, test.age);
        EXPECT_EQ(lookup.texture->evictions, test.evicted ? 1 : 0) << test.age << " " << test.idle;
        // An evicted texture keeps its place in the live map, since it still has a holder.
        EXPECT_EQ(cache_.GetLiveCount(), 1u);
        lookup.texture.Release();
        cache_.Purge(0, 0);
    }
}

TEST_F(TextureCacheTest, ReloadReachesOnlyLiveTextures)
{
    auto held = Load(10);
    auto other = Load(11);
    FakeNamedTexture* released = LoadAndRelease(12, 0);
    cache_.Reload(10);
    cache_.Reload(12);
    EXPECT_EQ(held.texture->reloads, 1);
    EXPECT_EQ(other.texture->reloads, 0);
    EXPECT_EQ(released->reloads, 0);
    cache_.ReloadAll();
    EXPECT_EQ(held.texture->reloads, 2);
    EXPECT_EQ(other.texture->reloads, 1);
}

// The last holder let go on another thread, which has not reached the cache
// yet: the lookup must not take the texture back from a count of 0.
TEST_F(TextureCacheTest, TextureOnItsWayToReleaseIsNotHandedOut)
{
    auto first = Load(10);
    // Detach empties the holder without dropping its reference, so the two halves of a release can
    // be played one at a time.
    FakeNamedTexture* dying = first.texture.Detach();
    dying->DropLastReferenceOnly();

    auto replacement = Load(10);
    EXPECT_TRUE(replacement.isNew);
    EXPECT_NE(replacement.texture.Get(), dying);
    EXPECT_EQ(world_.alive, 2);

    // The late arrival is destroyed rather than put in the released map, and the replacement under
    // the same key must keep its entry.
    dying->HandToCache();
    EXPECT_EQ(world_.alive, 1);
    EXPECT_EQ(cache_.GetLiveCount(), 1u);
    EXPECT_EQ(cache_.GetReleasedCount(), 0u);
    EXPECT_EQ(Load(10).texture.Get(), replacement.texture.Get());
}

TEST_F(TextureCacheTest, FailedConstructionCachesNothing)
{
    auto lookup = cache_.Find(10, []() -> FakeNamedTexture* { return nullptr; });
    EXPECT_FALSE(lookup.texture);
    EXPECT_FALSE(lookup.isNew);
    EXPECT_EQ(cache_.GetLiveCount(), 0u);
}

TEST_F(TextureCacheTest, DestroyAllEmptiesBothMaps)
{
    // Detaching keeps the count at 1 with no holder left that would release the texture after
    // DestroyAll has destroyed it.
    FakeNamedTexture* held = Load(10).texture.Detach();
    LoadAndRelease(11, 0);
    EXPECT_EQ(held->GetRefCount(), 1);
    cache_.DestroyAll();
    EXPECT_EQ(world_.alive, 0);
    EXPECT_EQ(cache_.GetLiveCount() + cache_.GetReleasedCount(), 0u);
}
} // namespace
