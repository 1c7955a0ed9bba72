/*
 * Cuts variable-sized blocks from large pages and keeps the bookkeeping of free memory inside that
 * memory. A page sits in the empty, partial or full list according to its live and free blocks;
 * Allocate tries partial pages, then an empty one, then a new one, and Free moves the page back
 * the other way. Offsets within the page link its free blocks, from newest to oldest. Public calls
 * such as Allocate and Free take the pool's lock, and the private helpers rely on it being held.
 * The process-wide pool at the end is built in static storage and lives by a user count.
 */
#include "core/MemoryPool.h"

#include "core/ChainedMemoryPool.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace
{
    // Marks the end of a free list. Zero cannot do so, because offset 0 is the first block of a
    // page.
    constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;

    // Written into the free memory itself. The links are offsets within the
    // page, which keeps the header at 12 bytes on 64-bit builds too.
    struct FreeBlock
    {
        // Covers the whole free block, including these 12 header bytes.
        std::uint32_t size;
        std::uint32_t older;
        std::uint32_t newer;
    };
    // A block must be able to hold this header once it is freed, which is why smaller requests are
    // raised to 12 bytes.
    static_assert(sizeof(FreeBlock) == MemoryPool::kMinimumBlock);

    // Both helpers need a power of two as alignment. With 16 the mask clears the low four bits:
    // 100 goes down to 96 and up to 112.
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

    // The address to give back later; start is the aligned address from which block offsets count.
    unsigned char* raw = nullptr;
    unsigned char* start = nullptr;
    std::uint32_t size = 0;
    // With 0 live blocks the page belongs in the empty list, with 0 free blocks in the full list.
    std::uint32_t liveBlocks = 0;
    std::uint32_t oldestFree = kNoBlock;
    std::uint32_t newestFree = kNoBlock;
    std::uint32_t freeBlocks = 0;

    bool Contains(const void* address) const
    {
        auto* byte = static_cast<const unsigned char*>(address);
        return byte >= start && byte < start + size;
    }

    // Header fields are read and written one by one: a whole header copied
    // through a local would be stored in pieces and read back at once, which
    // the processor cannot forward from its store buffer.
    std::uint32_t Field(std::uint32_t offset, std::size_t field) const
    {
        std::uint32_t value;
        std::memcpy(&value, start + offset + field, sizeof value);
        return value;
    }

    void SetField(std::uint32_t offset, std::size_t field, std::uint32_t value)
    {
        std::memcpy(start + offset + field, &value, sizeof value);
    }

    std::uint32_t SizeOf(std::uint32_t offset) const { return Field(offset, offsetof(FreeBlock, size)); }
    std::uint32_t OlderOf(std::uint32_t offset) const { return Field(offset, offsetof(FreeBlock, older)); }
    std::uint32_t NewerOf(std::uint32_t offset) const { return Field(offset, offsetof(FreeBlock, newer)); }
    void SetSize(std::uint32_t offset, std::uint32_t size) { SetField(offset, offsetof(FreeBlock, size), size); }
    void SetOlder(std::uint32_t offset, std::uint32_t older) { SetField(offset, offsetof(FreeBlock, older), older); }
    void SetNewer(std::uint32_t offset, std::uint32_t newer) { SetField(offset, offsetof(FreeBlock, newer), newer); }

    // A missing neighbour means the block was at an end of the list, so oldestFree or newestFree
    // moves instead. Removing the only block leaves both at kNoBlock.
    void UnlinkFree(std::uint32_t offset)
    {
        const std::uint32_t older = OlderOf(offset);
        const std::uint32_t newer = NewerOf(offset);
        if (older != kNoBlock)
            SetNewer(older, newer);
        else
            oldestFree = newer;
        if (newer != kNoBlock)
            SetOlder(newer, older);
        else
            newestFree = older;
        --freeBlocks;
    }

    void PushNewestFree(std::uint32_t offset, std::uint32_t blockSize)
    {
        SetSize(offset, blockSize);
        // Must be read before newestFree is replaced below, or the block would link to itself.
        SetOlder(offset, newestFree);
        SetNewer(offset, kNoBlock);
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
        // Old headers need no clearing, since no link leads to them any more.
        oldestFree = newestFree = kNoBlock;
        freeBlocks = 0;
        PushNewestFree(0, size);
    }
};

MemoryPool::MemoryPool()
{
    lock_.Create();
}

// The parent refuses requests of a whole page or more, so pageSize plus 12 must stay below the
// parent's page size.
MemoryPool::MemoryPool(MemoryPool& parent, std::uint32_t pageSize) : parent_(&parent), pageSize_(pageSize)
{
    lock_.Create();
}

MemoryPool::~MemoryPool()
{
    Destroy();
    lock_.Destroy();
}

unsigned char* MemoryPool::TakePageMemory(std::uint32_t bytes)
{
    // A chained pool calls its parent from Allocate with its own lock held, so locks are taken in
    // the order child, then parent.
    if (parent_ != nullptr)
        return static_cast<unsigned char*>(parent_->Allocate(bytes));
    return static_cast<unsigned char*>(::operator new(bytes, std::nothrow));
}

void MemoryPool::GivePageMemoryBack(unsigned char* raw, std::uint32_t bytes)
{
    if (parent_ != nullptr)
        parent_->Free(raw, bytes);
    else
        ::operator delete(raw);
}

MemoryPool::Page* MemoryPool::NewPage(std::uint32_t size)
{
    // Keeps the sum below from wrapping: sizes above 0xFFFFFFF3 would ask for only a few bytes.
    if (size > 0xFFFFFFFFu - kMinimumBlock)
        return nullptr;
    unsigned char* raw = TakePageMemory(size + kMinimumBlock);
    if (raw == nullptr)
        return nullptr;
    auto* page = new (std::nothrow) Page();
    if (page == nullptr)
    {
        // The byte count must equal the one taken above, because a parent pool derives the block's
        // extent from it.
        GivePageMemoryBack(raw, size + kMinimumBlock);
        return nullptr;
    }
    page->index = pageTable_.TakeSlot();
    page->raw = raw;
    page->start = reinterpret_cast<unsigned char*>(AlignUp(reinterpret_cast<std::uintptr_t>(raw), kBlockAlignment));
    page->size = size;
    page->ResetToOneFreeBlock();
    emptyPages_.PushBack(page);
    pageTable_.Set(page->index, page);
    TakeSnapshots();
    return page;
}

void* MemoryPool::ServeFromPage(Page* page, std::uint32_t request, std::uint32_t* reserved)
{
    // A page never hands itself out as a single block.
    if (request >= page->size)
        return nullptr;
    // Noted before liveBlocks rises, as MovePageAfterAllocation must know which list the page came
    // from.
    const bool wasEmpty = page->liveBlocks == 0;
    // Takes the first free block that is large enough, starting with the one freed last, not the
    // best fit.
    for (std::uint32_t offset = page->newestFree; offset != kNoBlock;)
    {
        const std::uint32_t freeSize = page->SizeOf(offset);
        if (freeSize < request)
        {
            offset = page->OlderOf(offset);
            continue;
        }
        // Cut from the free block's end, aligned down to the block alignment.
        const std::uint32_t end = offset + freeSize;
        // On a fresh page of 1048576 bytes a request of 100 gives 1048476, aligned down to
        // 1048464, so 112 bytes are reserved.
        std::uint32_t blockStart = AlignDown(end - request, kBlockAlignment);
        std::uint32_t blockSize = end - blockStart;
        // A remainder too small for a free header could not be linked, so the whole free block is
        // handed out.
        if (freeSize - blockSize < kMinimumBlock)
        {
            blockStart = offset;
            blockSize = freeSize;
            page->UnlinkFree(offset);
        }
        else
        {
            // The remainder keeps its offset because the cut is made at the end, so the links stay
            // valid and only the size changes.
            page->SetSize(offset, freeSize - blockSize);
        }
        ++page->liveBlocks;
        MovePageAfterAllocation(page, wasEmpty);
        *reserved = blockSize;
        return page->start + blockStart;
    }
    return nullptr;
}

void MemoryPool::MovePageAfterAllocation(Page* page, bool wasEmpty)
{
    // Tested first, since a single allocation can take an empty page straight to full. A partial
    // page that still has free blocks stays where it is.
    if (page->freeBlocks == 0)
        fullPages_.TakeFromItsList(page);
    else if (wasEmpty)
        partialPages_.TakeFromItsList(page);
    else
        return;
    TakeSnapshots();
}

void* MemoryPool::Allocate(std::size_t size, std::uint32_t* allocatedSize)
{
    CriticalSectionGuard guard(lock_);
    // Clamping comes before the narrowing cast: 0x100000010 bytes would otherwise become 16. A
    // request clamped to pageSize_ is then refused by ServeFromPage.
    const std::uint32_t request =
        size >= pageSize_ ? pageSize_ : std::max(static_cast<std::uint32_t>(size), kMinimumBlock);
    std::uint32_t reserved = 0;
    void* block = nullptr;
    // The page that served may have changed lists, so its next link no longer follows this one; a
    // non-null block ends the loop before it is used.
    for (Page* page = partialPages_.First(); page != nullptr && block == nullptr; page = page->next)
        block = ServeFromPage(page, request, &reserved);
    if (block == nullptr)
    {
        Page* page = emptyPages_.First();
        if (page == nullptr)
        {
            page = NewPage(pageSize_);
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
    return block;
}

bool MemoryPool::Free(void* block, std::size_t size)
{
    if (block == nullptr)
        return false;
    CriticalSectionGuard guard(lock_);
    // Empty pages are not searched, because they have no live block to free.
    Page* page = fullPages_.FindContaining(block);
    if (page == nullptr)
        page = partialPages_.FindContaining(block);
    if (page == nullptr || page->liveBlocks == 0)
        return false;

    // Read now, because moving the page changes its list.
    const bool wasFull = page->list == &fullPages_;
    const auto offset = static_cast<std::uint32_t>(static_cast<unsigned char*>(block) - page->start);
    const std::uint64_t request = std::max<std::uint64_t>(size, kMinimumBlock);
    // Repeats the rounding done by Allocate: offset 1048464 with size 100 ends at 1048564, rounded
    // up to 1048576, which gives 112 again. Passing the reserved 112 gives the same result.
    const std::uint32_t blockSize = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(AlignUp(offset + request, kBlockAlignment), page->size) - offset);

    --page->liveBlocks;
    if (page->liveBlocks == 0)
    {
        // This is where fragments become one block again; until the last live block goes,
        // neighbouring free blocks stay separate.
        page->ResetToOneFreeBlock();
        emptyPages_.TakeFromItsList(page);
        TakeSnapshots();
    }
    else
    {
        page->PushNewestFree(offset, blockSize);
        if (wasFull)
        {
            partialPages_.TakeFromItsList(page);
            TakeSnapshots();
        }
    }

    --statistics_.liveAllocations;
    ++statistics_.releaseCount;
    statistics_.bytesAllocated -= blockSize;
    return true;
}

// The page counts in the statistics change only when a page changes lists.
void MemoryPool::TakeSnapshots()
{
    statistics_.fullPages = fullPages_.Count();
    statistics_.partialPages = partialPages_.Count();
    statistics_.emptyPages = emptyPages_.Count();
}

void MemoryPool::Destroy()
{
    CriticalSectionGuard guard(lock_);
    // Cleared first, so the table holds no pointers to the pages deleted below. Blocks still in
    // use become invalid with their pages.
    pageTable_.Clear();
    for (PageList<Page>* list : {&emptyPages_, &partialPages_, &fullPages_})
    {
        while (Page* page = list->First())
        {
            list->Remove(page);
            GivePageMemoryBack(page->raw, page->size + kMinimumBlock);
            delete page;
        }
    }
    TakeSnapshots();
}

MemoryPool::Statistics MemoryPool::GetStatistics()
{
    // The copy is made under the lock, so its figures belong to one moment.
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
        // Only the first user builds the pool, and the chained pool follows because it draws on
        // the global one.
        if (s_poolUsers++ == 0)
        {
            s_globalPool = new (s_globalPoolStorage) MemoryPool();
            ChainedMemoryPoolDetail::Create(*s_globalPool);
        }
    }

    void Release()
    {
        if (s_poolUsers > 0 && --s_poolUsers == 0)
        {
            // The chained pool gives its pages back into the global one.
            ChainedMemoryPoolDetail::Destroy();
            MemoryPool* pool = s_globalPool;
            // Cleared so that Global cannot return the destroyed object.
            s_globalPool = nullptr;
            pool->~MemoryPool();
        }
    }
}

MemoryPool& MemoryPool::Global()
{
    // Covers a caller that runs before a Lifetime object has created the pool.
    if (s_globalPool == nullptr)
        MemoryPoolDetail::Acquire();
    return *s_globalPool;
}
