#pragma once

#include "core/CriticalSection.h"
#include "core/PageList.h"

#include <cstddef>
#include <cstdint>

// Pool of 1 MB pages from which variable-sized, 16-byte aligned blocks are
// cut first fit; the process-wide one takes its pages from the heap, a
// chained pool (ChainedMemoryPool) from another pool. Blocks carry no header: the caller gives the size
// back when it frees a block. Free blocks are never merged; a page returns to
// one whole free block when its last live block is freed. Every operation is
// serialised on the pool's lock, so any thread may use it.
class MemoryPool
{
public:
    static constexpr std::uint32_t kPageSize = 0x100000;
    static constexpr std::uint32_t kMinimumBlock = 12;
    static constexpr std::uint32_t kBlockAlignment = 16;

    struct Statistics
    {
        std::int32_t liveAllocations = 0;
        std::int64_t bytesAllocated = 0;
        std::int32_t allocationCount = 0;
        std::int32_t releaseCount = 0;
        std::int32_t pagesCreated = 0;
        std::uint32_t fullPages = 0;
        std::uint32_t partialPages = 0;
        std::uint32_t emptyPages = 0;
    };

    struct Page;

    // The process-wide pool, created before the entry point and removed by
    // the last exit routine of a translation unit that includes this header.
    static MemoryPool& Global();

    MemoryPool();
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block of at least max(size, 12) bytes, or null (also for requests of
    // a page or more). Writes the bytes reserved, 0 on failure.
    void* Allocate(std::size_t size, std::uint32_t* allocatedSize = nullptr);
    // Size must be the size requested or reserved for the block. False, with
    // nothing changed, when the block lies in no page of this pool.
    bool Free(void* block, std::size_t size);
    // Creates a page with one free block of the given size at the end of the
    // empty list; null when the heap has no room for it.
    Page* NewPage(std::uint32_t size);
    // Gives every page back to where its memory came from.
    void Destroy();

    Statistics GetStatistics();
    std::uint32_t GetPageSize() const { return pageSize_; }

protected:
    // Pages of pageSize bytes cut from the parent's pages; the parent must
    // outlive this pool.
    MemoryPool(MemoryPool& parent, std::uint32_t pageSize);

private:
    unsigned char* TakePageMemory(std::uint32_t bytes);
    void GivePageMemoryBack(unsigned char* raw, std::uint32_t bytes);
    void* ServeFromPage(Page* page, std::uint32_t request, std::uint32_t* reserved);
    void MovePageAfterAllocation(Page* page, bool wasEmpty);
    void TakeSnapshots();

    PageList<Page> fullPages_;
    PageList<Page> partialPages_;
    PageList<Page> emptyPages_;
    PageTable<Page> pageTable_;
    CriticalSection lock_;
    Statistics statistics_;
    // Null for the pool whose pages come straight from the heap.
    MemoryPool* parent_ = nullptr;
    std::uint32_t pageSize_ = kPageSize;
};

namespace MemoryPoolDetail
{
    void Acquire();
    void Release();

    struct Lifetime
    {
        Lifetime() { Acquire(); }
        ~Lifetime() { Release(); }
        Lifetime(const Lifetime&) = delete;
        Lifetime& operator=(const Lifetime&) = delete;
    };

    static Lifetime s_memoryPoolLifetime;
}
