/*
 * Races lookups against purges on one texture cache and checks that a lookup never returns a
 * texture that is being destroyed. Four loaders take three keys in turn and drop each texture at
 * the end of the round, while a fifth thread keeps purging until they have finished. Counters
 * gather bad lookups and constructions, and the world's count of living textures must end at 0.
 */
#include "dal/DAL_TextureCache.h"
#include "support/FakeNamedTexture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Loaders take and drop the same few textures while a purger destroys the
// released ones: no lookup may hand out a texture whose count reached 0, and
// every texture is destroyed exactly once.
TEST(TextureCacheThreadsTest, LookupsRacingLastReleasesNeverGetADyingTexture)
{
    // The cache works with this lock, so it is declared outside the block and outlives the cache.
    CriticalSection lock;
    lock.Create();
    FakeNamedTexture::World world;
    world.yieldBeforeRelease = true;
    std::atomic<int> badLookups{0};
    std::atomic<int> constructions{0};
    {
        // The inner block destroys the cache before world.alive is checked, so textures still
        // waiting for a purge are gone by then.
        FakeNamedTexture::Cache cache(lock, &FakeNamedTexture::Destroy);
        world.cache = &cache;
        constexpr int kLoaders = 4;
        constexpr int kRounds = 4000;
        constexpr std::uint64_t kKeys = 3;
        std::atomic<int> loadersDone{0};

        std::vector<std::thread> threads;
        for (int loader = 0; loader < kLoaders; ++loader)
        {
            threads.emplace_back([&, loader] {
                for (int round = 0; round < kRounds; ++round)
                {
                    // Loader 2 in round 4 takes key 6 % 3 = 0. With four loaders on three keys,
                    // loaders 0 and 3 follow the same sequence and often meet.
                    const std::uint64_t key = static_cast<std::uint64_t>(round + loader) % kKeys;
                    // The factory runs when the cache has no usable texture for the key, so
                    // constructions also counts those made again after a purge.
                    auto lookup = cache.Find(key, [&] {
                        constructions.fetch_add(1);
                        return new FakeNamedTexture(world, key);
                    });
                    // lookup holds its reference until the end of the round, so a count below 1
                    // would mean that the texture was already dying. The null test comes first, as
                    // the others need a texture.
                    if (!lookup.texture || !lookup.texture->IsIntact() || lookup.texture->GetRefCount() < 1 ||
                        lookup.texture->GetNameHash() != key)
                        badLookups.fetch_add(1);
                }
                loadersDone.fetch_add(1);
            });
        }
        threads.emplace_back([&] {
            std::uint32_t now = 0;
            while (loadersDone.load() < kLoaders)
            {
                // The clock moves on by one with each pass, and the age limit of 0 lets released
                // textures go as early as possible.
                world.now.store(++now);
                cache.Purge(now, 0);
                std::this_thread::yield();
            }
        });
        for (std::thread& thread : threads)
            thread.join();

        EXPECT_EQ(badLookups.load(), 0);
        // Each of the three keys has to be made at least once; how many are remade depends on the
        // timing of the purges.
        EXPECT_GE(constructions.load(), static_cast<int>(kKeys));
        EXPECT_EQ(cache.GetLiveCount(), 0u);
    }
    EXPECT_EQ(world.alive.load(), 0);
}
} // namespace
