/*
 * Passes allocations to AlignedHeap and reports served and released blocks to MemoryStats, both
 * for the MemoryManager functions and for the replaced global operator new and delete. The two
 * routes meet in AllocCounted and FreeCounted, so a block is counted at its usable size, not at
 * the size asked for. Counting hangs on one shared atomic pointer: while it is null the heap works
 * as usual and nothing is counted. MemoryStatsInit and MemoryStatsTerm keep a user count that
 * decides when the pointer is set and cleared, while detaching and attaching change the pointer
 * alone.
 */
#include "core/MemoryManager.h"

#include "core/MemoryStats.h"
#include "platform/AlignedHeap.h"

#include <atomic>
#include <new>

namespace
{
    // Null while the statistics are detached or not yet created.
    constinit std::atomic<MemoryStats*> s_attachedStats{nullptr};
    // Constant-initialised like the pointer above, because operator new can run while other
    // globals are still being initialised.
    constinit std::uint32_t s_statsUsers = 0;

    MemoryStats* AttachedStats()
    {
        return s_attachedStats.load(std::memory_order_relaxed);
    }

    // The heap is asked for the size at both ends of a block's life, so a free can subtract what
    // the allocation added without the caller passing a size.
    void CountBlockAlloc(const void* block)
    {
        if (MemoryStats* stats = AttachedStats())
            stats->CountAlloc(AlignedHeap::UsableSize(block));
    }

    void CountBlockFree(const void* block)
    {
        if (MemoryStats* stats = AttachedStats())
            stats->CountFree(AlignedHeap::UsableSize(block));
    }

    void* AllocCounted(std::size_t size, std::size_t alignment)
    {
        void* block = AlignedHeap::Allocate(size, alignment);
        if (block != nullptr)
            CountBlockAlloc(block);
        return block;
    }

    void FreeCounted(void* block)
    {
        if (block == nullptr)
            return;
        // Counted before the release, since the size may be asked only while the block is still
        // allocated.
        CountBlockFree(block);
        AlignedHeap::Release(block);
    }
}

namespace MemoryManager
{
    void* Alloc(std::size_t size)
    {
        return AllocCounted(size, kAlignment);
    }

    void Free(void* block)
    {
        FreeCounted(block);
    }

    void* Realloc(void* block, std::size_t size)
    {
        if (block == nullptr)
            return Alloc(size);
        if (size == 0)
        {
            Free(block);
            return nullptr;
        }
        // Read before the call, because a successful reallocation ends the old block's life.
        const std::size_t oldSize = AlignedHeap::UsableSize(block);
        void* moved = AlignedHeap::Reallocate(block, size, kAlignment);
        if (moved == nullptr)
            return nullptr;
        // A resize counts as one free and one allocation, even if the address stays the same:
        // going from 64 to 128 usable bytes adds 64 to the bytes in use. The free comes first, so
        // the peak does not see both sizes at once.
        if (MemoryStats* stats = AttachedStats())
        {
            stats->CountFree(oldSize);
            stats->CountAlloc(AlignedHeap::UsableSize(moved));
        }
        return moved;
    }

    void* AllocAligned(std::size_t size, std::size_t alignment)
    {
        return AllocCounted(size, alignment);
    }

    void FreeAligned(void* block)
    {
        FreeCounted(block);
    }

    std::int64_t BlockSize(const void* block)
    {
        if (block == nullptr)
            return -1;
        return static_cast<std::int64_t>(AlignedHeap::UsableSize(block));
    }

    void CountAlloc(std::int64_t bytes)
    {
        MemoryStats* stats = AttachedStats();
        // The sign is tested before the cast, as -1 turned unsigned would count as 2^64 - 1 bytes.
        if (bytes >= 0 && stats != nullptr)
            stats->CountAlloc(static_cast<std::uint64_t>(bytes));
    }

    void CountFree(std::int64_t bytes)
    {
        MemoryStats* stats = AttachedStats();
        if (bytes >= 0 && stats != nullptr)
            stats->CountFree(static_cast<std::uint64_t>(bytes));
    }

    std::uint64_t GetBytesInUse()
    {
        MemoryStats* stats = AttachedStats();
        return stats != nullptr ? stats->BytesInUse() : 0;
    }

    std::uint64_t GetAllocCount()
    {
        MemoryStats* stats = AttachedStats();
        return stats != nullptr ? stats->AllocCount() : 0;
    }

    std::uint64_t GetFreeCount()
    {
        MemoryStats* stats = AttachedStats();
        return stats != nullptr ? stats->FreeCount() : 0;
    }

    std::uint64_t GetPeakBytes()
    {
        MemoryStats* stats = AttachedStats();
        return stats != nullptr ? stats->PeakBytes() : 0;
    }

    std::uint64_t GetLargestBlock()
    {
        MemoryStats* stats = AttachedStats();
        return stats != nullptr ? stats->LargestBlock() : 0;
    }
}

void MemoryStatsInit()
{
    // Runs while globals are initialised, on one thread.
    if (s_statsUsers++ == 0)
    {
        // Only the first user resets. Later ones merely raise the count, so what was counted in
        // between survives.
        MemoryStats& stats = MemoryStats::Instance();
        stats.Reset();
        s_attachedStats.store(&stats);
    }
}

void MemoryStatsTerm()
{
    // The test against 0 keeps an unmatched call from wrapping the unsigned count round to
    // 0xFFFFFFFF.
    if (s_statsUsers > 0 && --s_statsUsers == 0)
        s_attachedStats.store(nullptr);
}

void MemoryStatsDetach()
{
    s_attachedStats.store(nullptr);
}

void MemoryStatsAttach()
{
    // There is no Reset here, so the totals carry on. A block allocated while detached and freed
    // after this call is counted only as a free.
    s_attachedStats.store(&MemoryStats::Instance());
}

// The global allocation operators of every program route into the heap.
// Unlike MemoryManager::Alloc, the throwing forms throw on failure as the
// language requires; the nothrow forms return null.

namespace
{
    // Shared by the four throwing forms. Code that uses plain new does not test for null, so a
    // failed allocation has to leave as an exception.
    void* NewOrThrow(std::size_t size, std::size_t alignment)
    {
        void* block = AllocCounted(size, alignment);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
}

void* operator new(std::size_t size)
{
    return NewOrThrow(size, MemoryManager::kAlignment);
}

void* operator new[](std::size_t size)
{
    return NewOrThrow(size, MemoryManager::kAlignment);
}

// Calls AllocCounted directly, because an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocCounted(size, MemoryManager::kAlignment);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocCounted(size, MemoryManager::kAlignment);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocCounted(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocCounted(size, static_cast<std::size_t>(alignment));
}

// FreeCounted needs neither size nor alignment, so the sized, aligned and nothrow forms below
// ignore their extra arguments. Deleting null does nothing.
void operator delete(void* block) noexcept
{
    FreeCounted(block);
}

void operator delete[](void* block) noexcept
{
    FreeCounted(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    FreeCounted(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    FreeCounted(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    FreeCounted(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    FreeCounted(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    FreeCounted(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    FreeCounted(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    FreeCounted(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    FreeCounted(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    FreeCounted(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    FreeCounted(block);
}
