#pragma once

#include "core/MemoryPool.h"

#include <cstdint>

// A block pool like the global one whose pages are cut from the pages of
// another pool instead of coming from the heap. Destroying it gives every
// page back to that pool, so a subsystem's blocks can be dropped in one go.
class ChainedMemoryPool : public MemoryPool
{
public:
    // Half a page of the parent, less the room a page's memory needs beyond
    // its size, so that two chained pages share one page of the parent.
    static constexpr std::uint32_t kChainedPageSize = MemoryPool::kPageSize / 2 - 32;

    // The process-wide chained pool, created right after the global pool
    // and destroyed right before it, its pages taken from it.
    static ChainedMemoryPool& Global();

    explicit ChainedMemoryPool(MemoryPool& parent) : MemoryPool(parent, kChainedPageSize) {}
};

namespace ChainedMemoryPoolDetail
{
    void Create(MemoryPool& parent);
    void Destroy();
}
