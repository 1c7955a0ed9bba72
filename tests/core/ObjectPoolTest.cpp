/*
 * Follows objects through a pool that carves pages into equal slots, chains the freed slots and
 * counts pages as full, partial or empty. The tests observe it from outside, through the addresses
 * it hands out, the results of Free and the statistics, so they depend on the order in which slots
 * are given and returned.
 */
#include "core/ObjectPool.h"
#include "core/MemoryPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

TEST(ObjectPool, SlotsAreAlignedAndDistinct)
{
    ObjectPool pool(104, 128);
    EXPECT_EQ(pool.SlotSize(), 104u);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % ObjectPool::kObjectAlignment, 0u);
    // Slots lie back to back with no header between them, so two allocations from a fresh page
    // differ by exactly the slot size.
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 104);
    EXPECT_TRUE(pool.Free(a));
    // The freed slot heads the chain and is handed out next.
    EXPECT_EQ(pool.Allocate(), a);
}

TEST(ObjectPool, TheSlotAfterAFullPageOpensASecondPage)
{
    // The second argument is the number of objects per page: 128 allocations fill one page and the
    // 129th needs another.
    ObjectPool pool(24, 128);
    std::vector<void*> first;
    for (int i = 0; i < 128; ++i)
        first.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetStatistics().fullPages, 1u);
    EXPECT_EQ(pool.GetStatistics().pagesCreated, 1u);

    void* extra = pool.Allocate();
    EXPECT_EQ(pool.GetStatistics().pagesCreated, 2u);
    EXPECT_EQ(pool.GetStatistics().partialPages, 1u);

    for (void* object : first)
        EXPECT_TRUE(pool.Free(object));
    // A page whose objects have all been freed is kept and counted as empty, ready for reuse.
    EXPECT_EQ(pool.GetStatistics().emptyPages, 1u);

    // The partial second page is used before the empty first one.
    void* next = pool.Allocate();
    // The extra object took the second page's first slot, so its neighbour 24 bytes on proves that
    // this page was chosen.
    EXPECT_EQ(static_cast<char*>(next) - static_cast<char*>(extra), 24);
    EXPECT_EQ(pool.GetStatistics().emptyPages, 1u);
}

TEST(ObjectPool, TinyObjectsStillHoldTheChainLink)
{
    ObjectPool pool(1, 256);
    // A free slot stores the link to the next one in its own memory, so even a 1-byte object takes
    // 8 bytes.
    EXPECT_EQ(pool.SlotSize(), 8u);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    EXPECT_TRUE(pool.Free(a));
    EXPECT_TRUE(pool.Free(b));
    EXPECT_EQ(pool.GetStatistics().liveObjects, 0u);
}

TEST(ObjectPool, RefusesObjectsItDidNotHandOut)
{
    ObjectPool pool(32, 128);
    char* object = static_cast<char*>(pool.Allocate());
    int outsider = 0;
    EXPECT_FALSE(pool.Free(&outsider));
    // This address lies within the page but not at the start of a slot, so it is refused like the
    // foreign one.
    EXPECT_FALSE(pool.Free(object + 4));
    EXPECT_FALSE(pool.Free(nullptr));
    EXPECT_EQ(pool.GetStatistics().liveObjects, 1u);
    EXPECT_TRUE(pool.Free(object));
}

TEST(ObjectPool, FindsTheSlotOfEveryObjectWhateverTheSlotSize)
{
    for (std::size_t objectSize : {std::size_t{104}, std::size_t{24}, std::size_t{1000}, std::size_t{4096}})
    {
        ObjectPool pool(objectSize, 128);
        std::vector<char*> objects;
        for (int i = 0; i < 128; ++i)
            objects.push_back(static_cast<char*>(pool.Allocate()));
        // Addresses inside a slot are refused, its first byte is not.
        for (char* object : objects)
        {
            EXPECT_FALSE(pool.Free(object + 8)) << objectSize;
            EXPECT_FALSE(pool.Free(object + pool.SlotSize() - 8)) << objectSize;
        }
        // Freeing in reverse makes the first object the last one freed, which puts it at the head
        // of the chain for the allocation below.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            EXPECT_TRUE(pool.Free(*it)) << objectSize;
        EXPECT_EQ(pool.GetStatistics().liveObjects, 0u);
        // The chain was rebuilt slot by slot: the last freed slot comes first.
        EXPECT_EQ(pool.Allocate(), objects.front()) << objectSize;
    }
}

TEST(ObjectPool, ObjectsTooLargeForAPageGiveNull)
{
    // Multiplied by 128 objects, either size wraps around in size_t, so unchecked arithmetic could
    // mistake the page for a small one.
    for (std::size_t size : {std::numeric_limits<std::size_t>::max() / 2, std::numeric_limits<std::size_t>::max()})
    {
        ObjectPool huge(size, 128);
        EXPECT_EQ(huge.Allocate(), nullptr) << size;
    }
    // Here 128 slots would take the whole page by themselves; the request gives null and no page
    // is created.
    ObjectPool page(MemoryPool::kPageSize / 128, 128);
    EXPECT_EQ(page.Allocate(), nullptr);
    EXPECT_EQ(page.GetStatistics().pagesCreated, 0u);
}

TEST(ObjectPool, DestroyReturnsEveryPageAndThePoolCanBeUsedAgain)
{
    // At 1024 objects per page, 2000 allocations leave one full and one partial page, so Destroy
    // has to release both kinds.
    ObjectPool pool(64, 1024);
    for (int i = 0; i < 2000; ++i)
        pool.Allocate();
    pool.Destroy();
    const ObjectPool::Statistics& stats = pool.GetStatistics();
    EXPECT_EQ(stats.fullPages + stats.partialPages + stats.emptyPages, 0u);
    EXPECT_NE(pool.Allocate(), nullptr);
}
