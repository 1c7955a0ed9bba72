#include "core/ObjectPool.h"

#include "core/MemoryPool.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
    constexpr std::uint32_t kEndOfChain = 0xFFFFFFFFu;

    std::size_t RoundUp(std::size_t value, std::size_t alignment)
    {
        return (value + alignment - 1) / alignment * alignment;
    }

    // Multiplier that tests divisibility by the slot size without a
    // division: exact for offsets and slot sizes below 2^32, which a page
    // (smaller than a MemoryPool page) always satisfies. Sizes that no page
    // can hold get none.
    std::uint64_t ReciprocalOf(std::size_t divisor)
    {
        return divisor - 1 < UINT32_MAX ? UINT64_MAX / divisor + 1 : 0;
    }
}

struct ObjectPool::Page
{
    std::uint32_t index = 0;
    Page* previous = nullptr;
    Page* next = nullptr;
    PageList<Page>* list = nullptr;

    unsigned char* memory = nullptr;
    unsigned char* start = nullptr;
    // The free chain: each free slot holds the next one's byte offset in the
    // page (its index times the slot size), which saves a multiplication on
    // every step. Kept apart from the counters: stores merged with them
    // would slow down the next read of the chain.
    std::uint32_t firstFree = kEndOfChain;
    unsigned char* end = nullptr;
    std::size_t bytes = 0;
    std::uint32_t slotCount = 0;
    std::uint32_t liveObjects = 0;

    bool Contains(const void* address) const
    {
        auto* byte = static_cast<const unsigned char*>(address);
        return byte >= start && byte < end;
    }

    std::uint32_t ReadLink(std::uint32_t offset) const
    {
        std::uint32_t link;
        std::memcpy(&link, start + offset, sizeof link);
        return link;
    }

    void WriteLink(std::uint32_t offset, std::uint32_t link)
    {
        std::memcpy(start + offset, &link, sizeof link);
    }
};

ObjectPool::ObjectPool(std::size_t objectSize, std::uint32_t slotsPerPage)
    : slotSize_(RoundUp(std::max(objectSize, sizeof(std::uint32_t)), kObjectAlignment))
    , slotReciprocal_(ReciprocalOf(slotSize_))
    , slotsPerPage_(std::max<std::uint32_t>(slotsPerPage, 1))
{
}

ObjectPool::~ObjectPool()
{
    Destroy();
}

ObjectPool::Page* ObjectPool::NewPage()
{
    // A page must fit a MemoryPool page; checked before multiplying so that
    // huge objects cannot wrap the page size into a small request (a size
    // that wrapped while rounded up to the alignment is 0).
    if (slotSize_ == 0 || slotSize_ > MemoryPool::kPageSize / slotsPerPage_)
        return nullptr;
    auto* page = new (std::nothrow) Page();
    if (page == nullptr)
        return nullptr;
    page->bytes = static_cast<std::size_t>(slotsPerPage_) * slotSize_;
    page->memory = static_cast<unsigned char*>(MemoryPool::Global().Allocate(page->bytes));
    if (page->memory == nullptr)
    {
        delete page;
        return nullptr;
    }
    // MemoryPool blocks are 16-byte aligned, which already satisfies the slots.
    page->start = page->memory;
    page->end = page->start + page->bytes;
    page->slotCount = slotsPerPage_;
    page->index = pageTable_.TakeSlot();
    const auto slotSize = static_cast<std::uint32_t>(slotSize_);
    for (std::uint32_t slot = 0; slot < slotsPerPage_; ++slot)
        page->WriteLink(slot * slotSize, slot + 1 < slotsPerPage_ ? (slot + 1) * slotSize : kEndOfChain);
    page->firstFree = 0;
    emptyPages_.PushBack(page);
    pageTable_.Set(page->index, page);
    ++statistics_.pagesCreated;
    return page;
}

void* ObjectPool::Allocate()
{
    Page* page = nullptr;
    std::uint32_t offset = 0;
    return Take(page, offset);
}

void* ObjectPool::Allocate(std::uint32_t& handle)
{
    Page* page = nullptr;
    std::uint32_t offset = 0;
    void* object = Take(page, offset);
    if (object)
        handle = page->index * slotsPerPage_ + offset / static_cast<std::uint32_t>(slotSize_);
    return object;
}

void* ObjectPool::Take(Page*& page, std::uint32_t& offset)
{
    page = partialPages_.First();
    if (page == nullptr)
        page = emptyPages_.First();
    if (page == nullptr)
        page = NewPage();
    if (page == nullptr)
        return nullptr;

    offset = page->firstFree;
    page->firstFree = page->ReadLink(offset);
    const bool wasEmpty = page->liveObjects == 0;
    ++page->liveObjects;
    OnAllocate(page, wasEmpty);

    ++statistics_.liveObjects;
    ++statistics_.allocations;
    return page->start + offset;
}

bool ObjectPool::Free(void* object)
{
    if (object == nullptr)
        return false;
    Page* page = fullPages_.FindContaining(object);
    if (page == nullptr)
        page = partialPages_.FindContaining(object);
    if (page == nullptr)
        return false;
    // Pages are smaller than 2^32 bytes, so the offset is a 32-bit number.
    const auto offset = static_cast<std::uint32_t>(static_cast<unsigned char*>(object) - page->start);
    if (std::uint64_t{offset} * slotReciprocal_ > slotReciprocal_ - 1)
        return false;

    const bool wasFull = page->list == &fullPages_;
    page->WriteLink(offset, page->firstFree);
    page->firstFree = offset;
    --page->liveObjects;
    OnFree(page, wasFull);

    --statistics_.liveObjects;
    ++statistics_.releases;
    return true;
}

// The page counts in the statistics change only when a page changes lists.
void ObjectPool::OnAllocate(Page* page, bool wasEmpty)
{
    if (page->liveObjects == page->slotCount)
        fullPages_.TakeFromItsList(page);
    else if (wasEmpty)
        partialPages_.TakeFromItsList(page);
    else
        return;
    TakeSnapshots();
}

void ObjectPool::OnFree(Page* page, bool wasFull)
{
    if (page->liveObjects == 0)
        emptyPages_.TakeFromItsList(page);
    else if (wasFull)
        partialPages_.TakeFromItsList(page);
    else
        return;
    TakeSnapshots();
}

void ObjectPool::TakeSnapshots()
{
    statistics_.fullPages = fullPages_.Count();
    statistics_.partialPages = partialPages_.Count();
    statistics_.emptyPages = emptyPages_.Count();
}

void ObjectPool::Destroy()
{
    pageTable_.Clear();
    for (PageList<Page>* list : {&emptyPages_, &partialPages_, &fullPages_})
    {
        while (Page* page = list->First())
        {
            list->Remove(page);
            MemoryPool::Global().Free(page->memory, page->bytes);
            delete page;
        }
    }
    statistics_.liveObjects = 0;
    TakeSnapshots();
}
