#include "core/ObjectPool.h"

#include "core/MemoryPool.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
    constexpr std::int32_t kEndOfChain = -1;

    std::size_t RoundUp(std::size_t value, std::size_t alignment)
    {
        return (value + alignment - 1) / alignment * alignment;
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
    std::size_t bytes = 0;
    std::size_t slotSize = 0;
    std::uint32_t slotCount = 0;
    std::uint32_t firstGlobalSlot = 0;
    std::uint32_t liveObjects = 0;
    std::int32_t firstFree = kEndOfChain;

    std::uint32_t allocations = 0;
    std::uint32_t releases = 0;
    std::uint32_t peakLiveObjects = 0;

    bool Contains(const void* address) const
    {
        auto* byte = static_cast<const unsigned char*>(address);
        return byte >= start && byte < start + static_cast<std::size_t>(slotCount) * slotSize;
    }

    std::int32_t ReadLink(std::int32_t slot) const
    {
        std::int32_t link;
        std::memcpy(&link, start + static_cast<std::size_t>(slot) * slotSize, sizeof link);
        return link;
    }

    void WriteLink(std::int32_t slot, std::int32_t link)
    {
        std::memcpy(start + static_cast<std::size_t>(slot) * slotSize, &link, sizeof link);
    }
};

ObjectPool::ObjectPool(std::size_t objectSize, std::uint32_t slotsPerPage)
    : slotSize_(RoundUp(std::max(objectSize, sizeof(std::int32_t)), kObjectAlignment))
    , slotsPerPage_(std::max<std::uint32_t>(slotsPerPage, 1))
{
}

ObjectPool::~ObjectPool()
{
    Destroy();
}

ObjectPool::Page* ObjectPool::NewPage()
{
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
    page->slotSize = slotSize_;
    page->slotCount = slotsPerPage_;
    page->index = pageTable_.TakeSlot();
    page->firstGlobalSlot = page->index * slotsPerPage_;
    for (std::uint32_t slot = 0; slot < slotsPerPage_; ++slot)
        page->WriteLink(static_cast<std::int32_t>(slot), slot + 1 < slotsPerPage_ ? static_cast<std::int32_t>(slot + 1) : kEndOfChain);
    page->firstFree = 0;
    emptyPages_.PushBack(page);
    pageTable_.Set(page->index, page);
    ++statistics_.pagesCreated;
    return page;
}

void* ObjectPool::Allocate()
{
    Page* page = partialPages_.First();
    if (page == nullptr)
        page = emptyPages_.First();
    if (page == nullptr)
        page = NewPage();
    if (page == nullptr)
        return nullptr;

    const std::int32_t slot = page->firstFree;
    page->firstFree = page->ReadLink(slot);
    const bool wasEmpty = page->liveObjects == 0;
    ++page->liveObjects;
    ++page->allocations;
    page->peakLiveObjects = std::max(page->peakLiveObjects, page->liveObjects);
    OnAllocate(page, wasEmpty);

    ++statistics_.liveObjects;
    ++statistics_.allocations;
    TakeSnapshots();
    return page->start + static_cast<std::size_t>(slot) * slotSize_;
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
    const std::size_t offset = static_cast<std::size_t>(static_cast<unsigned char*>(object) - page->start);
    if (offset % slotSize_ != 0)
        return false;

    const auto slot = static_cast<std::int32_t>(offset / slotSize_);
    const bool wasFull = page->list == &fullPages_;
    page->WriteLink(slot, page->firstFree);
    page->firstFree = slot;
    --page->liveObjects;
    ++page->releases;
    OnFree(page, wasFull);

    --statistics_.liveObjects;
    ++statistics_.releases;
    TakeSnapshots();
    return true;
}

void ObjectPool::OnAllocate(Page* page, bool wasEmpty)
{
    if (page->liveObjects == page->slotCount)
        fullPages_.TakeFromItsList(page);
    else if (wasEmpty)
        partialPages_.TakeFromItsList(page);
}

void ObjectPool::OnFree(Page* page, bool wasFull)
{
    if (page->liveObjects == 0)
        emptyPages_.TakeFromItsList(page);
    else if (wasFull)
        partialPages_.TakeFromItsList(page);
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
