/*
 * Checks that the memory manager's totals and the global pool's live count stay right while
 * several threads allocate and free at once. Both tests read the counters first and compare
 * against those readings, as the process may already hold memory. In the first test half of the
 * blocks outlive the threads that made them and are freed by the main thread.
 */
#include "core/MemoryManager.h"
#include "core/MemoryPool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(MemoryStats, CountsStayExactAcrossThreadsThatAllocateAndEnd)
{
    const std::uint64_t bytesBefore = MemoryManager::GetBytesInUse();
    const std::uint64_t allocsBefore = MemoryManager::GetAllocCount();
    const std::uint64_t freesBefore = MemoryManager::GetFreeCount();

    constexpr int kThreads = 4;
    constexpr int kBlocks = 5000;
    // One list per thread, sized up front, so the workers can push without a lock.
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i)
            {
                void* block = MemoryManager::Alloc(16 + static_cast<std::size_t>(i % 700));
                if (i % 2 == 0)
                    kept[static_cast<std::size_t>(t)].push_back(block);
                else
                    MemoryManager::Free(block);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Blocks made by the ended threads are released here, on another thread.
    std::uint64_t keptBytes = 0;
    for (auto& blocks : kept)
    {
        for (void* block : blocks)
            keptBytes += static_cast<std::uint64_t>(MemoryManager::BlockSize(block));
    }
    // A lower bound leaves room for other allocations made meanwhile.
    EXPECT_GE(MemoryManager::GetBytesInUse(), bytesBefore + keptBytes);
    EXPECT_GE(MemoryManager::GetAllocCount(), allocsBefore + kThreads * kBlocks);
    EXPECT_GE(MemoryManager::GetPeakBytes(), bytesBefore + keptBytes);

    for (auto& blocks : kept)
    {
        for (void* block : blocks)
            MemoryManager::Free(block);
        blocks.clear();
        // clear() keeps the capacity, so the storage is given back too before the byte total is
        // compared for equality.
        blocks.shrink_to_fit();
    }
    kept.clear();
    kept.shrink_to_fit();
    threads.clear();
    threads.shrink_to_fit();
    EXPECT_EQ(MemoryManager::GetBytesInUse(), bytesBefore);
    EXPECT_EQ(MemoryManager::GetAllocCount() - allocsBefore, MemoryManager::GetFreeCount() - freesBefore);
}

TEST(MemoryPoolThreads, ServesThreadsConcurrently)
{
    MemoryPool& pool = MemoryPool::Global();
    const int liveBefore = pool.GetStatistics().liveAllocations;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&pool, t] {
            std::vector<void*> blocks;
            // Sizes run from 16 to 315 bytes; i = 3 on thread 1 gives 16 + 22 = 38. Free is told
            // the size as well, so the loop below must repeat this expression exactly.
            for (int i = 0; i < 2000; ++i)
                blocks.push_back(pool.Allocate(static_cast<std::size_t>(16 + (i * 7 + t) % 300)));
            for (int i = 0; i < 2000; ++i)
                EXPECT_TRUE(pool.Free(blocks[static_cast<std::size_t>(i)], static_cast<std::size_t>(16 + (i * 7 + t) % 300)));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(pool.GetStatistics().liveAllocations, liveBefore);
}
