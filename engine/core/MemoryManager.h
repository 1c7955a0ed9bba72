#pragma once

#include <cstddef>
#include <cstdint>

// The engine heap. Every block the engine allocates for itself comes from
// here, 16-byte aligned, and is counted in the process-wide MemoryStats.
// The global operator new and delete of every program route here too.
namespace MemoryManager
{
    constexpr std::size_t kAlignment = 16;

    // Null when the platform allocator fails; nothing is counted then.
    void* Alloc(std::size_t size);
    void Free(void* block);

    // Null block: an allocation. Size 0: releases the block and yields null.
    // On failure the old block stays valid and counted.
    void* Realloc(void* block, std::size_t size);

    // Alignment must be a power of two; anything else yields null.
    void* AllocAligned(std::size_t size, std::size_t alignment);
    void FreeAligned(void* block);

    // Usable bytes the allocator reports for the block; -1 for null.
    std::int64_t BlockSize(const void* block);

    // Counting by hand, for memory taken around the heap. -1 is ignored.
    void CountAlloc(std::int64_t bytes);
    void CountFree(std::int64_t bytes);

    // All 0 while the statistics are detached.
    std::uint64_t GetBytesInUse();
    std::uint64_t GetAllocCount();
    std::uint64_t GetFreeCount();
    std::uint64_t GetPeakBytes();
    std::uint64_t GetLargestBlock();
}

// Once-only creation and removal of the statistics, shared by every
// translation unit that includes this header: the first initialiser attaches
// zeroed statistics, the last terminator detaches them.
void MemoryStatsInit();
void MemoryStatsTerm();

// Stops counting without forgetting the statistics.
void MemoryStatsDetach();
// Resumes counting into the statistics kept by MemoryStatsDetach.
void MemoryStatsAttach();

namespace MemoryManagerDetail
{
    struct StatsLifetime
    {
        StatsLifetime() { MemoryStatsInit(); }
        ~StatsLifetime() { MemoryStatsTerm(); }
        StatsLifetime(const StatsLifetime&) = delete;
        StatsLifetime& operator=(const StatsLifetime&) = delete;
    };

    static StatsLifetime s_statsLifetime;
}
