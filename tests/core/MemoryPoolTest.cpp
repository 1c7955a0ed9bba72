/*
 * Checks how the page-based pool places, reuses and refuses blocks, and how a chained pool obtains
 * its pages from a parent pool. Placement is verified by comparing block addresses, and page
 * states through the statistics. Blocks carry their size with the caller: Free is given the size
 * that was requested. For a chained pool, the parent's live allocation count shows how many pages
 * are currently on loan.
 */
#include "core/ChainedMemoryPool.h"
#include "core/MemoryPool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    std::uintptr_t Address(const void* block)
    {
        return reinterpret_cast<std::uintptr_t>(block);
    }
}

TEST(MemoryPool, TinyRequestReservesSixteenAlignedBytes)
{
    MemoryPool pool;
    std::uint32_t reserved = 0;
    void* block = pool.Allocate(1, &reserved);
    ASSERT_NE(block, nullptr);
    // Reservations are multiples of 16, so a single byte takes 16.
    EXPECT_EQ(reserved, 16u);
    EXPECT_EQ(Address(block) % 16, 0u);
    EXPECT_TRUE(pool.Free(block, 1));
}

TEST(MemoryPool, BlocksAreCutFromThePageEndDownwards)
{
    MemoryPool pool;
    std::uint32_t firstSize = 0;
    std::uint32_t secondSize = 0;
    void* first = pool.Allocate(100, &firstSize);
    void* second = pool.Allocate(100, &secondSize);
    // 100 is rounded up to 112, which is 7 * 16.
    EXPECT_EQ(firstSize, 112u);
    // The second block ends exactly where the first begins, with no gap or header between them.
    EXPECT_EQ(Address(second) + secondSize, Address(first));
    EXPECT_EQ(pool.GetStatistics().partialPages, 1u);
    pool.Free(first, 100);
    pool.Free(second, 100);
}

TEST(MemoryPool, FreeingTheLastBlockResetsThePageToEmpty)
{
    MemoryPool pool;
    void* a = pool.Allocate(64);
    void* b = pool.Allocate(64);
    pool.Free(a, 64);
    // One live block is enough to keep the page partial; only the release of b empties it.
    EXPECT_EQ(pool.GetStatistics().partialPages, 1u);
    pool.Free(b, 64);
    const MemoryPool::Statistics stats = pool.GetStatistics();
    EXPECT_EQ(stats.emptyPages, 1u);
    EXPECT_EQ(stats.partialPages, 0u);
    EXPECT_EQ(stats.liveAllocations, 0);
    EXPECT_EQ(stats.bytesAllocated, 0);

    // The whole page is one block again: the next block sits at its very end.
    EXPECT_EQ(pool.Allocate(64), a);
}

TEST(MemoryPool, HolesAreNotMergedWithTheirNeighbours)
{
    MemoryPool pool;
    // Blocks are cut downwards, so in falling address order the page holds keep, left, right and
    // tail, with left and right adjacent.
    void* keep = pool.Allocate(32);
    void* left = pool.Allocate(32);
    void* right = pool.Allocate(32);
    void* tail = pool.Allocate(32);
    pool.Free(left, 32);
    pool.Free(right, 32);

    // Two adjacent 32-byte holes would fit 64 bytes if they were merged.
    void* wide = pool.Allocate(64);
    EXPECT_NE(wide, left);
    EXPECT_NE(wide, right);
    // The wide block comes from the untouched space below tail, not from the two holes.
    EXPECT_LT(Address(wide), Address(tail));
    // A 32-byte request fits the newest hole exactly.
    EXPECT_EQ(pool.Allocate(32), right);
    (void)keep;
}

TEST(MemoryPool, RequestsOfAPageOrMoreFailAndReportNothing)
{
    MemoryPool pool;
    // The last size, 2 to the power 40, becomes 0 when cut to 32 bits, so it would pass if the
    // limit were checked after narrowing.
    for (std::size_t size : {std::size_t{MemoryPool::kPageSize}, std::size_t{MemoryPool::kPageSize} + 1, std::size_t{1} << 40})
    {
        // Starts at a non-zero value to prove that a failed call writes 0 instead of leaving the
        // variable alone.
        std::uint32_t reserved = 99;
        EXPECT_EQ(pool.Allocate(size, &reserved), nullptr) << size;
        EXPECT_EQ(reserved, 0u);
    }
    // The page made for the first attempt stays to serve later requests.
    const MemoryPool::Statistics stats = pool.GetStatistics();
    EXPECT_EQ(stats.pagesCreated, 1);
    EXPECT_EQ(stats.emptyPages, 1u);
    EXPECT_NE(pool.Allocate(MemoryPool::kPageSize - 16), nullptr);
}

TEST(MemoryPool, AFullPageSendsTheNextRequestToANewPage)
{
    MemoryPool pool;
    // Eight bytes less than a page round up to the whole page, so nothing is left for the next
    // request.
    void* whole = pool.Allocate(MemoryPool::kPageSize - 8);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(pool.GetStatistics().fullPages, 1u);
    void* other = pool.Allocate(16);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(pool.GetStatistics().pagesCreated, 2);

    // Its only block gone, the page goes straight from full to empty.
    pool.Free(whole, MemoryPool::kPageSize - 8);
    EXPECT_EQ(pool.GetStatistics().fullPages, 0u);
    EXPECT_EQ(pool.GetStatistics().emptyPages, 1u);
}

TEST(MemoryPool, ForeignBlocksAreRefusedUntouched)
{
    MemoryPool pool;
    void* block = pool.Allocate(48);
    int outsider = 0;
    EXPECT_FALSE(pool.Free(&outsider, sizeof outsider));
    EXPECT_FALSE(pool.Free(nullptr, 16));
    // Neither refused call may lower the count; the block taken above is still live.
    EXPECT_EQ(pool.GetStatistics().liveAllocations, 1);
    EXPECT_TRUE(pool.Free(block, 48));
}

TEST(MemoryPool, TheGlobalPoolServesAndDestroyForgetsEveryPage)
{
    void* block = MemoryPool::Global().Allocate(200);
    EXPECT_NE(block, nullptr);
    EXPECT_TRUE(MemoryPool::Global().Free(block, 200));

    MemoryPool pool;
    pool.Allocate(10);
    // Drops the page although its block was never freed, so pointers into the pool are invalid
    // from here on. The pool itself remains usable.
    pool.Destroy();
    const MemoryPool::Statistics stats = pool.GetStatistics();
    EXPECT_EQ(stats.fullPages + stats.partialPages + stats.emptyPages, 0u);
    EXPECT_NE(pool.Allocate(10), nullptr);
}

TEST(ChainedMemoryPool, PagesAreCutFromTheParentAndGoBackWhenDestroyed)
{
    MemoryPool parent;
    // Declared after its parent, so it is destroyed first and can still hand its pages back.
    ChainedMemoryPool chained(parent);
    void* small = chained.Allocate(100);
    ASSERT_NE(small, nullptr);
    // Filling the first chained page sends the next request to a second one.
    void* large = chained.Allocate(ChainedMemoryPool::kChainedPageSize - 16);
    ASSERT_NE(large, nullptr);
    // The small block occupies 112 bytes of the first page, which leaves too little for a request
    // just 16 bytes short of a page.
    EXPECT_EQ(chained.GetStatistics().pagesCreated, 2);

    // Both chained pages sit in one page of the parent.
    MemoryPool::Statistics fromParent = parent.GetStatistics();
    EXPECT_EQ(fromParent.pagesCreated, 1);
    // The parent sees each chained page as one allocation, however many blocks are cut from it.
    EXPECT_EQ(fromParent.liveAllocations, 2);
    EXPECT_TRUE(chained.Free(small, 100));
    // Freeing the only block empties the chained page, but the chained pool keeps it for reuse.
    EXPECT_EQ(parent.GetStatistics().liveAllocations, 2);

    // Returns both pages, including the one whose large block was never freed.
    chained.Destroy();
    fromParent = parent.GetStatistics();
    EXPECT_EQ(fromParent.liveAllocations, 0);
    EXPECT_EQ(fromParent.bytesAllocated, 0);
    EXPECT_EQ(fromParent.emptyPages, 1u);

    // A destroyed pool starts again from the parent; its destructor gives the
    // new page back too.
    {
        ChainedMemoryPool scoped(parent);
        EXPECT_NE(scoped.Allocate(10), nullptr);
        EXPECT_EQ(parent.GetStatistics().liveAllocations, 1);
    }
    EXPECT_EQ(parent.GetStatistics().liveAllocations, 0);
}

TEST(ChainedMemoryPool, RequestsOfAChainedPageOrMoreFail)
{
    MemoryPool parent;
    ChainedMemoryPool chained(parent);
    std::uint32_t reserved = 99;
    EXPECT_EQ(chained.Allocate(ChainedMemoryPool::kChainedPageSize, &reserved), nullptr);
    EXPECT_EQ(reserved, 0u);
    // The page made for that attempt stays; a page the parent cannot hold is
    // refused without touching it.
    EXPECT_EQ(parent.GetStatistics().liveAllocations, 1);
    // The parent refuses requests of a full page of its own, so a chained page always has to be
    // smaller than that.
    EXPECT_EQ(chained.NewPage(MemoryPool::kPageSize), nullptr);
    // Rounding this size up to a multiple of 16 in 32 bits would wrap to 0, so it has to be
    // refused beforehand.
    EXPECT_EQ(chained.NewPage(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(parent.GetStatistics().liveAllocations, 1);
}

TEST(ChainedMemoryPool, TheGlobalChainedPoolTakesItsPagesFromTheGlobalPool)
{
    ChainedMemoryPool& chained = ChainedMemoryPool::Global();
    // Without this, a page left from earlier use could serve the request and the parent's count
    // would not move.
    chained.Destroy();
    // The global pool may hold allocations from elsewhere, so the test compares with this starting
    // count.
    const std::int32_t before = MemoryPool::Global().GetStatistics().liveAllocations;
    void* block = chained.Allocate(64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemoryPool::Global().GetStatistics().liveAllocations, before + 1);
    EXPECT_TRUE(chained.Free(block, 64));
    chained.Destroy();
    EXPECT_EQ(MemoryPool::Global().GetStatistics().liveAllocations, before);
}
