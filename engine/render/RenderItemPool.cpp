#include "render/RenderItemPool.h"

#include <limits>
#include <new>

void RenderItemPool::Init()
{
    count_ = 0;
    Allocate(kInitialCapacity);
}

void RenderItemPool::Reset()
{
    if (count_ == capacity_)
    {
        // A capacity past 32 bits is not made: the pool stays as it is.
        if (capacity_ <= std::numeric_limits<std::uint32_t>::max() - kGrowth)
            Allocate(capacity_ + kGrowth);
    }
    count_ = 0;
}

RenderItem* RenderItemPool::Alloc()
{
    if (count_ >= capacity_)
        return nullptr;
    RenderItem* item = &items_[count_++];
    item->Reset();
    return item;
}

void RenderItemPool::Free()
{
    items_.reset();
    count_ = 0;
    capacity_ = 0;
}

void RenderItemPool::Allocate(std::uint32_t capacity)
{
    // The old records (and their palette references) go before the new
    // array is made, as nothing is carried over.
    items_.reset();
    capacity_ = 0;
    items_.reset(new (std::nothrow) RenderItem[capacity]);
    if (items_ != nullptr)
        capacity_ = capacity;
}
