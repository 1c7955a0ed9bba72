/*
 * Checks a cache that files blocks under their size and hands them back newest first. Keep stores
 * a block or refuses it, Take returns a block kept under exactly that size or null, and Drain
 * passes the kept blocks to a callback and leaves the classes empty.
 */
#include "platform/SmallBlockCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
    struct alignas(16) Block
    {
        unsigned char bytes[16];
    };
}

TEST(SmallBlockCache, GivesBackTheLatestBlockOfTheSameSizeOnly)
{
    SmallBlockCache cache;
    Block first;
    Block second;
    EXPECT_EQ(cache.Take(32), nullptr);
    ASSERT_TRUE(cache.Keep(&first, 32));
    ASSERT_TRUE(cache.Keep(&second, 32));

    EXPECT_EQ(cache.Take(48), nullptr);
    EXPECT_EQ(cache.Take(16), nullptr);
    EXPECT_EQ(cache.Take(32), &second);
    EXPECT_EQ(cache.Take(32), &first);
    EXPECT_EQ(cache.Take(32), nullptr);
}

TEST(SmallBlockCache, RefusesSizesWithoutAClass)
{
    SmallBlockCache cache;
    Block block;
    // Zero, sizes that are not multiples of 16 (8 and 40) and sizes that are too large (528 and
    // 4096) have no class.
    for (std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{40}, std::size_t{528}, std::size_t{4096}})
    {
        EXPECT_FALSE(cache.Keep(&block, size)) << size;
        EXPECT_EQ(cache.Take(size), nullptr) << size;
    }
    EXPECT_TRUE(cache.Keep(&block, 16));
    EXPECT_EQ(cache.Take(16), &block);
    EXPECT_TRUE(cache.Keep(&block, SmallBlockCache::kLargestBlock));
    EXPECT_EQ(cache.Take(SmallBlockCache::kLargestBlock), &block);
}

TEST(SmallBlockCache, EachClassHoldsAFewBlocksAndDrainReturnsThemAll)
{
    SmallBlockCache cache;
    // Two blocks more than a class holds: one to be refused by the full class, one for the class
    // of 80.
    std::vector<Block> blocks(SmallBlockCache::kBlocksPerClass + 2);
    for (std::size_t i = 0; i < SmallBlockCache::kBlocksPerClass; ++i)
        ASSERT_TRUE(cache.Keep(&blocks[i], 64));
    EXPECT_FALSE(cache.Keep(&blocks[SmallBlockCache::kBlocksPerClass], 64));
    // A full class leaves the others open.
    EXPECT_TRUE(cache.Keep(&blocks[SmallBlockCache::kBlocksPerClass + 1], 80));

    std::vector<void*> released;
    cache.Drain([&](void* block) { released.push_back(block); });
    // The refused block must not appear here, since it stayed with the caller.
    ASSERT_EQ(released.size(), SmallBlockCache::kBlocksPerClass + 1);
    // Sorting brings equal addresses together, so adjacent_find would notice a block released
    // twice.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(std::adjacent_find(released.begin(), released.end()), released.end());
    EXPECT_EQ(cache.Take(64), nullptr);
    EXPECT_EQ(cache.Take(80), nullptr);

    // Drained classes take blocks again.
    EXPECT_TRUE(cache.Keep(&blocks[0], 64));
    EXPECT_EQ(cache.Take(64), &blocks[0]);
}
