#pragma once

#include <cstddef>
#include <cstdint>

// Stacks of released small blocks, one per 16-byte size class, so that a
// block asked for again soon after its release skips the allocator. The
// link to the next block is kept in the block's own first bytes. Each stack
// holds a few blocks only; what the cache refuses, and everything it holds
// when its owner drains it, goes back to the allocator through the owner.
// One instance belongs to one thread and takes no lock.
class SmallBlockCache
{
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargestBlock = 512;
    static constexpr std::uint32_t kBlocksPerClass = 8;

    // A kept block of exactly this size, or null.
    void* Take(std::size_t size)
    {
        if (!Fits(size))
            return nullptr;
        const std::size_t index = ClassOf(size);
        Link* block = heads_[index];
        if (block == nullptr)
            return nullptr;
        heads_[index] = block->next;
        --counts_[index];
        return block;
    }

    // False when the size is not cached or its stack is full; the caller
    // then releases the block itself.
    bool Keep(void* block, std::size_t size)
    {
        if (!Fits(size))
            return false;
        const std::size_t index = ClassOf(size);
        if (counts_[index] >= kBlocksPerClass)
            return false;
        auto* link = static_cast<Link*>(block);
        link->next = heads_[index];
        heads_[index] = link;
        ++counts_[index];
        return true;
    }

    // Hands every kept block to release and leaves the cache empty.
    template <typename Release>
    void Drain(Release release)
    {
        for (std::size_t index = 0; index < kClasses; ++index)
        {
            while (Link* block = heads_[index])
            {
                heads_[index] = block->next;
                release(static_cast<void*>(block));
            }
            counts_[index] = 0;
        }
    }

private:
    static constexpr std::size_t kClasses = kLargestBlock / kGranule;

    struct Link
    {
        Link* next;
    };

    // Only whole granules are cached: any other size has no class of its own.
    static bool Fits(std::size_t size)
    {
        return size - 1 < kLargestBlock && size % kGranule == 0;
    }

    static std::size_t ClassOf(std::size_t size) { return size / kGranule - 1; }

    Link* heads_[kClasses] = {};
    std::uint8_t counts_[kClasses] = {};
};
