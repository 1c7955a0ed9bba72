#include "core/MemoryPool.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
    constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;

    // Written into the free memory itself. The links are offsets within the
    // page, which keeps the header at 12 bytes on 64-bit builds too.
    struct FreeBlock
    {
        std::uint32_t size;
        std::uint32_t older;
        std::uint32_t newer;
    };
    static_assert(sizeof(FreeBlock) == MemoryPool::kMinimumBlock);

    std::uint32_t AlignDown(std::uint32_t value, std::uint32_t alignment)
    {
        return value & ~(alignment - 1);
    }

    std::uintptr_t AlignUp(std::uintptr_t value, std::uintptr_t alignment)
    {
        return (value + alignment - 1) & ~(alignment - 1);
    }
}

struct MemoryPool::Page
{
    std::uint32_t index = 0;
    Page* previous = nullptr;
    Page* next = nullptr;
    PageList<Page>* list = nullptr;

    unsigned char* raw = nullptr;
    unsigned char* start = nullptr;
    std::uint32_t size = 0;
    std::uint32_t liveBlocks = 0;
    std::uint32_t oldestFree = kNoBlock;
    std::uint32_t newestFree = kNoBlock;

    std::uint32_t allocations = 0;
    std::uint32_t releases = 0;
    std::uint32_t bytesUsed = 0;
    std::uint32_t bytesFree = 0;
    std::uint32_t freeBlocks = 0;
    std::uint32_t smallestBlock = 0;
    std::uint32_t largestBlock = 0;

    bool Contains(const void* address) const
    {
        auto* byte = static_cast<const unsigned char*>(address);
        return byte >= start && byte < start + size;
    }

    FreeBlock ReadBlock(std::uint32_t offset) const
    {
        FreeBlock block;
        std::memcpy(&block, start + offset, sizeof block);
        return block;
    }

    void WriteBlock(std::uint32_t offset, const FreeBlock& block)
    {
        std::memcpy(start + offset, &block, sizeof block);
    }

    void SetOlder(std::uint32_t offset, std::uint32_t older)
    {
        FreeBlock block = ReadBlock(offset);
        block.older = older;
        WriteBlock(offset, block);
    }

    void SetNewer(std::uint32_t offset, std::uint32_t newer)
    {
        FreeBlock block = ReadBlock(offset);
        block.newer = newer;
        WriteBlock(offset, block);
    }

    void UnlinkFree(const FreeBlock& block)
    {
        if (block.older != kNoBlock)
            SetNewer(block.older, block.newer);
        else
            oldestFree = block.newer;
        if (block.newer != kNoBlock)
            SetOlder(block.newer, block.older);
        else
            newestFree = block.older;
        --freeBlocks;
    }

    void PushNewestFree(std::uint32_t offset, std::uint32_t blockSize)
    {
        WriteBlock(offset, FreeBlock{blockSize, newestFree, kNoBlock});
        if (newestFree != kNoBlock)
            SetNewer(newestFree, offset);
        else
            oldestFree = offset;
        newestFree = offset;
        ++freeBlocks;
    }

    // Forgets every free block: the whole page is one free block again.
    void ResetToOneFreeBlock()
    {
        oldestFree = newestFree = kNoBlock;
        freeBlocks = 0;
        PushNewestFree(0, size);
        bytesUsed = 0;
        bytesFree = size;
    }
};

MemoryPool::MemoryPool()
{
    lock_.Create();
}

MemoryPool::~MemoryPool()
{
    Destroy();
    lock_.Destroy();
}

MemoryPool::Page* MemoryPool::NewPage(std::uint32_t size)
{
    auto* raw = static_cast<unsigned char*>(::operator new(size + kMinimumBlock, std::nothrow));
    if (raw == nullptr)
        return nullptr;
    auto* page = new (std::nothrow) Page();
    if (page == nullptr)
    {
        ::operator delete(raw);
        return nullptr;
    }
    page->index = pageTable_.TakeSlot();
    page->raw = raw;
    page->start = reinterpret_cast<unsigned char*>(AlignUp(reinterpret_cast<std::uintptr_t>(raw), kBlockAlignment));
    page->size = size;
    page->ResetToOneFreeBlock();
    emptyPages_.PushBack(page);
    pageTable_.Set(page->index, page);
    return page;
}

void* MemoryPool::ServeFromPage(Page* page, std::uint32_t request, std::uint32_t* reserved)
{
    // A page never hands itself out as a single block.
    if (request >= page->size)
        return nullptr;
    const bool wasEmpty = page->liveBlocks == 0;
    for (std::uint32_t offset = page->newestFree; offset != kNoBlock;)
    {
        FreeBlock block = page->ReadBlock(offset);
        if (block.size < request)
        {
            offset = block.older;
            continue;
        }
        // Cut from the free block's end, aligned down to the block alignment.
        const std::uint32_t end = offset + block.size;
        std::uint32_t blockStart = AlignDown(end - request, kBlockAlignment);
        std::uint32_t blockSize = end - blockStart;
        if (block.size - blockSize < kMinimumBlock)
        {
            blockStart = offset;
            blockSize = block.size;
            page->UnlinkFree(block);
        }
        else
        {
            block.size -= blockSize;
            page->WriteBlock(offset, block);
        }
        ++page->liveBlocks;
        ++page->allocations;
        page->bytesUsed += blockSize;
        page->bytesFree -= blockSize;
        page->smallestBlock = page->smallestBlock == 0 ? blockSize : std::min(page->smallestBlock, blockSize);
        page->largestBlock = std::max(page->largestBlock, blockSize);
        MovePageAfterAllocation(page, wasEmpty);
        *reserved = blockSize;
        return page->start + blockStart;
    }
    return nullptr;
}

void MemoryPool::MovePageAfterAllocation(Page* page, bool wasEmpty)
{
    if (page->freeBlocks == 0)
        fullPages_.TakeFromItsList(page);
    else if (wasEmpty)
        partialPages_.TakeFromItsList(page);
}

void* MemoryPool::Allocate(std::size_t size, std::uint32_t* allocatedSize)
{
    CriticalSectionGuard guard(lock_);
    const std::uint32_t request = size >= kPageSize ? kPageSize : std::max(static_cast<std::uint32_t>(size), kMinimumBlock);
    std::uint32_t reserved = 0;
    void* block = nullptr;
    for (Page* page = partialPages_.First(); page != nullptr && block == nullptr; page = page->next)
        block = ServeFromPage(page, request, &reserved);
    if (block == nullptr)
    {
        Page* page = emptyPages_.First();
        if (page == nullptr)
        {
            page = NewPage(kPageSize);
            if (page != nullptr)
                ++statistics_.pagesCreated;
        }
        if (page != nullptr)
            block = ServeFromPage(page, request, &reserved);
    }
    if (allocatedSize != nullptr)
        *allocatedSize = reserved;
    if (block != nullptr)
    {
        statistics_.bytesAllocated += reserved;
        ++statistics_.liveAllocations;
        ++statistics_.allocationCount;
    }
    TakeSnapshots();
    return block;
}

bool MemoryPool::Free(void* block, std::size_t size)
{
    if (block == nullptr)
        return false;
    CriticalSectionGuard guard(lock_);
    Page* page = fullPages_.FindContaining(block);
    if (page == nullptr)
        page = partialPages_.FindContaining(block);
    if (page == nullptr || page->liveBlocks == 0)
        return false;

    const bool wasFull = page->list == &fullPages_;
    const auto offset = static_cast<std::uint32_t>(static_cast<unsigned char*>(block) - page->start);
    const std::uint64_t request = std::max<std::uint64_t>(size, kMinimumBlock);
    const std::uint32_t blockSize = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(AlignUp(offset + request, kBlockAlignment), page->size) - offset);

    --page->liveBlocks;
    ++page->releases;
    if (page->liveBlocks == 0)
    {
        page->ResetToOneFreeBlock();
        emptyPages_.TakeFromItsList(page);
    }
    else
    {
        page->PushNewestFree(offset, blockSize);
        page->bytesUsed -= std::min(page->bytesUsed, blockSize);
        page->bytesFree += blockSize;
        if (wasFull)
            partialPages_.TakeFromItsList(page);
    }

    --statistics_.liveAllocations;
    ++statistics_.releaseCount;
    statistics_.bytesAllocated -= blockSize;
    TakeSnapshots();
    return true;
}

void MemoryPool::TakeSnapshots()
{
    statistics_.fullPages = fullPages_.Count();
    statistics_.partialPages = partialPages_.Count();
    statistics_.emptyPages = emptyPages_.Count();
}

void MemoryPool::Destroy()
{
    CriticalSectionGuard guard(lock_);
    pageTable_.Clear();
    for (PageList<Page>* list : {&emptyPages_, &partialPages_, &fullPages_})
    {
        while (Page* page = list->First())
        {
            list->Remove(page);
            ::operator delete(page->raw);
            delete page;
        }
    }
    TakeSnapshots();
}

MemoryPool::Statistics MemoryPool::GetStatistics()
{
    CriticalSectionGuard guard(lock_);
    return statistics_;
}

namespace
{
    constinit std::uint32_t s_poolUsers = 0;
    constinit MemoryPool* s_globalPool = nullptr;
    alignas(MemoryPool) unsigned char s_globalPoolStorage[sizeof(MemoryPool)];
}

namespace MemoryPoolDetail
{
    void Acquire()
    {
        if (s_poolUsers++ == 0)
            s_globalPool = new (s_globalPoolStorage) MemoryPool();
    }

    void Release()
    {
        if (s_poolUsers > 0 && --s_poolUsers == 0)
        {
            MemoryPool* pool = s_globalPool;
            s_globalPool = nullptr;
            pool->~MemoryPool();
        }
    }
}

MemoryPool& MemoryPool::Global()
{
    if (s_globalPool == nullptr)
        MemoryPoolDetail::Acquire();
    return *s_globalPool;
}
