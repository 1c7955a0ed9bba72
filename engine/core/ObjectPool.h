#pragma once

#include "core/PageList.h"

#include <cstddef>
#include <cstdint>

// Pool of fixed-size objects in pages of 128, 256 or 1024 slots whose memory
// comes from MemoryPool. Each user keeps its own instance for its own object
// type. It takes no lock: an instance shared between threads guards its
// Allocate and Free with a SpinLock of its own.
class ObjectPool
{
public:
    static constexpr std::size_t kObjectAlignment = 8;

    struct Statistics
    {
        std::uint32_t liveObjects = 0;
        std::uint32_t allocations = 0;
        std::uint32_t releases = 0;
        std::uint32_t pagesCreated = 0;
        std::uint32_t fullPages = 0;
        std::uint32_t partialPages = 0;
        std::uint32_t emptyPages = 0;
    };

    struct Page;

    // Slots hold at least the 32-bit free-chain link and start on 8 bytes.
    ObjectPool(std::size_t objectSize, std::uint32_t slotsPerPage);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Null only when no page memory can be had.
    void* Allocate();
    // The same, and the object's handle: its page's index times the slots
    // per page, plus its slot.
    void* Allocate(std::uint32_t& handle);
    // False, with nothing changed, when the object lies in no page of this pool.
    bool Free(void* object);
    // Gives every page back to MemoryPool.
    void Destroy();

    const Statistics& GetStatistics() const { return statistics_; }
    std::size_t SlotSize() const { return slotSize_; }

private:
    // The free slot taken and its page; null when there is none.
    void* Take(Page*& page, std::uint32_t& offset);
    Page* NewPage();
    void OnAllocate(Page* page, bool wasEmpty);
    void OnFree(Page* page, bool wasFull);
    void TakeSnapshots();

    std::size_t slotSize_;
    std::uint64_t slotReciprocal_;
    std::uint32_t slotsPerPage_;
    PageList<Page> fullPages_;
    PageList<Page> partialPages_;
    PageList<Page> emptyPages_;
    PageTable<Page> pageTable_;
    Statistics statistics_;
};
