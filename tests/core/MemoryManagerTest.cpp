/*
 * Checks the counted heap, the global operator new that feeds it and the C-style allocation
 * functions routed into it. The statistics belong to the whole process, so most tests take a
 * snapshot and compare differences instead of absolute values. Because global new is counted too,
 * a stray allocation between snapshot and check would disturb the exact comparisons. A block taken
 * in a test is released there, which also lets the byte total return to its start.
 */
#include "core/LibAllocators.h"
#include "core/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace
{
    bool IsAligned(const void* block, std::uintptr_t alignment)
    {
        return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
    }

    // The counters are read by the member initialisers, so the place where a snapshot is declared
    // is the moment it records.
    struct StatsSnapshot
    {
        std::uint64_t bytes = MemoryManager::GetBytesInUse();
        std::uint64_t allocs = MemoryManager::GetAllocCount();
        std::uint64_t frees = MemoryManager::GetFreeCount();
    };
}

TEST(MemoryManager, CountsTheAllocatorsSizeAndReleasingRestoresBytesExactly)
{
    const StatsSnapshot before;
    void* block = MemoryManager::Alloc(10);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(IsAligned(block, 16));
    const std::int64_t size = MemoryManager::BlockSize(block);
    EXPECT_GE(size, 10);
    // The statistics are charged with the size BlockSize reports, which may exceed the 10 bytes
    // requested.
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before.bytes + static_cast<std::uint64_t>(size));
    EXPECT_EQ(MemoryManager::GetAllocCount(), before.allocs + 1);

    MemoryManager::Free(block);
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before.bytes);
    EXPECT_EQ(MemoryManager::GetFreeCount(), before.frees + 1);
}

TEST(MemoryManager, PeakAndLargestNeverDecrease)
{
    void* big = MemoryManager::Alloc(100000);
    void* small = MemoryManager::Alloc(40);
    const std::uint64_t bigSize = static_cast<std::uint64_t>(MemoryManager::BlockSize(big));
    const std::uint64_t peakWhileHeld = MemoryManager::GetPeakBytes();
    EXPECT_GE(peakWhileHeld, MemoryManager::GetBytesInUse());
    EXPECT_GE(MemoryManager::GetLargestBlock(), bigSize);

    MemoryManager::Free(big);
    MemoryManager::Free(small);
    // Exact equality works because nothing after the reading raises usage above the peak; the two
    // releases must not lower it.
    EXPECT_EQ(MemoryManager::GetPeakBytes(), peakWhileHeld);
    EXPECT_GE(MemoryManager::GetLargestBlock(), bigSize);
}

TEST(MemoryManager, PeakSeesABlockFreedBeforeAnyoneAsked)
{
    const std::uint64_t before = MemoryManager::GetBytesInUse();
    void* block = MemoryManager::Alloc(1000);
    const std::uint64_t size = static_cast<std::uint64_t>(MemoryManager::BlockSize(block));
    MemoryManager::Free(block);
    // The peak is first read after the release, so it has to be recorded during the allocation and
    // not worked out when asked for.
    EXPECT_GE(MemoryManager::GetPeakBytes(), before + size);
}

TEST(MemoryManager, ReallocKeepsContentsAndCountsBothBlocks)
{
    auto* block = static_cast<char*>(MemoryManager::Alloc(8));
    // Eight bytes are the seven characters and their NUL, which lets the grown block be compared
    // as a string.
    std::memcpy(block, "tolvar!", 8);
    const StatsSnapshot before;
    auto* grown = static_cast<char*>(MemoryManager::Realloc(block, 4096));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(IsAligned(grown, 16));
    EXPECT_STREQ(grown, "tolvar!");
    // A successful resize counts as one allocation and one release, so the number of live blocks
    // stays the same.
    EXPECT_EQ(MemoryManager::GetAllocCount(), before.allocs + 1);
    EXPECT_EQ(MemoryManager::GetFreeCount(), before.frees + 1);
    MemoryManager::Free(grown);
}

TEST(MemoryManager, ReallocOfNullAllocatesAndToZeroReleases)
{
    const StatsSnapshot before;
    void* block = MemoryManager::Realloc(nullptr, 32);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemoryManager::GetAllocCount(), before.allocs + 1);

    // Null here means the block has been released, not that the call failed; it must not be freed
    // again.
    EXPECT_EQ(MemoryManager::Realloc(block, 0), nullptr);
    EXPECT_EQ(MemoryManager::GetFreeCount(), before.frees + 1);
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before.bytes);
}

TEST(MemoryManager, FailedReallocLeavesTheOldBlockValidAndCounted)
{
    void* block = MemoryManager::Alloc(64);
    const StatsSnapshot before;
    volatile std::size_t impossible = SIZE_MAX - 8;
    // On failure the caller still owns the old block, hence the Free at the end of the test.
    EXPECT_EQ(MemoryManager::Realloc(block, impossible), nullptr);
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before.bytes);
    EXPECT_EQ(MemoryManager::GetFreeCount(), before.frees);
    MemoryManager::Free(block);
}

TEST(MemoryManager, AlignedBlocksHonourTheAlignmentAndRefuseOddOnes)
{
    const StatsSnapshot before;
    void* block = MemoryManager::AllocAligned(100, 256);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(IsAligned(block, 256));
    EXPECT_GE(MemoryManager::BlockSize(block), 100);
    // Blocks from AllocAligned go back through FreeAligned, not Free.
    MemoryManager::FreeAligned(block);
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before.bytes);

    // 48 is a multiple of 16 but not a power of two. The refusal happens without being counted, so
    // the total stays one above the snapshot.
    EXPECT_EQ(MemoryManager::AllocAligned(100, 48), nullptr);
    EXPECT_EQ(MemoryManager::GetAllocCount(), before.allocs + 1);
}

TEST(MemoryManager, NullBlocksAreHarmless)
{
    const StatsSnapshot before;
    // -1 stands for "no block", and the two counting functions ignore it, so a BlockSize result
    // can be handed to them unchecked.
    EXPECT_EQ(MemoryManager::BlockSize(nullptr), -1);
    MemoryManager::Free(nullptr);
    MemoryManager::FreeAligned(nullptr);
    MemoryManager::CountAlloc(-1);
    MemoryManager::CountFree(-1);
    EXPECT_EQ(MemoryManager::GetFreeCount(), before.frees);
    EXPECT_EQ(MemoryManager::GetAllocCount(), before.allocs);
}

TEST(MemoryManager, CountingByHandMovesTheStatistics)
{
    const StatsSnapshot before;
    // Only the statistics move; no memory is taken. Each such call needs a matching CountFree of
    // the same size, or the byte total stays too high.
    MemoryManager::CountAlloc(300);
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before.bytes + 300);
    MemoryManager::CountFree(300);
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before.bytes);
}

TEST(MemoryManager, GlobalNewIsCountedAndThrowsWhenTheHeapRefuses)
{
    const StatsSnapshot before;
    auto* value = new int(7);
    EXPECT_TRUE(IsAligned(value, 16));
    EXPECT_EQ(MemoryManager::GetAllocCount(), before.allocs + 1);
    delete value;
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before.bytes);

    // Read at run time so the compiler cannot see the impossible size.
    volatile std::size_t impossible = SIZE_MAX - 8;
    // The two forms report the same refusal differently: nothrow returns null, the plain form
    // throws.
    EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr);
    EXPECT_THROW((void)::operator new(impossible), std::bad_alloc);
}

TEST(MemoryManager, DetachedStatisticsReadZeroWhileAllocationGoesOn)
{
    // The block is both taken and released before the statistics are attached again, so its life
    // lies wholly inside the detached stretch.
    MemoryStatsDetach();
    void* block = MemoryManager::Alloc(50);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(MemoryManager::GetBytesInUse(), 0u);
    EXPECT_EQ(MemoryManager::GetAllocCount(), 0u);
    EXPECT_EQ(MemoryManager::GetFreeCount(), 0u);
    EXPECT_EQ(MemoryManager::GetPeakBytes(), 0u);
    EXPECT_EQ(MemoryManager::GetLargestBlock(), 0u);
    MemoryManager::Free(block);
    // Later tests compare counter differences, which would all read zero if the statistics stayed
    // detached.
    MemoryStatsAttach();
    EXPECT_GT(MemoryManager::GetAllocCount(), 0u);
}

TEST(LibAllocators, CallocZeroFillsAndRefusesOverflow)
{
    auto* block = static_cast<unsigned char*>(LibCalloc(4, 8));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(block[i], 0);
    LibFree(block);

    // A request for zero elements still yields a real block, which the caller has to release.
    void* empty = LibCalloc(0, 16);
    EXPECT_NE(empty, nullptr);
    LibFree(empty);

    // The product does not fit in size_t, so the call must fail instead of returning a block
    // smaller than asked for.
    EXPECT_EQ(LibCalloc(SIZE_MAX / 2, 4), nullptr);
}

TEST(LibAllocators, StrdupCopiesAndTurnsNullIntoEmptyText)
{
    char* copy = LibStrdup("pack://data");
    EXPECT_STREQ(copy, "pack://data");
    LibFree(copy);

    // The copy of null is an allocated empty string, so callers can release every result in the
    // same way.
    char* empty = LibStrdup(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    LibFree(empty);
}

TEST(LibAllocators, TaggedFormsRouteIntoTheCountedHeap)
{
    const StatsSnapshot before;
    void* a = LibMallocTagged(20, 10, "lib.c");
    auto* b = static_cast<unsigned char*>(LibCallocTagged(24, 11, "lib.c"));
    EXPECT_EQ(b[23], 0);
    void* c = LibMallocOpaque(nullptr, 5, 12, "lib.c");
    a = LibReallocTagged(a, 200, 13, "lib.c");
    c = LibReallocSized(c, 5, 64);
    // Three first allocations plus two resizes, each of which counts as a new allocation, make
    // five.
    EXPECT_EQ(MemoryManager::GetAllocCount(), before.allocs + 5);
    LibFreeTagged(a, 14, "lib.c");
    LibFree(b);
    // The shrunken block replaces c, so the result of the resize is what gets released. With a, b
    // and c all gone, the byte total is back at the snapshot.
    LibFree(LibRealloc(c, 8));
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before.bytes);
}
