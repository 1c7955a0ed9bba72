#pragma once

#include <cstddef>

// The platform allocator under the engine heap: aligned blocks that can
// report their usable size. Release builds put mimalloc here, with a few
// released blocks of up to 512 bytes kept per thread for its next requests;
// every other build uses the C library so that sanitizers see each block.
namespace AlignedHeap
{
    // Null when the allocator fails or the alignment is not a power of two.
    void* Allocate(std::size_t size, std::size_t alignment);

    // Null when the allocator fails; the old block then stays untouched.
    // A successful call releases the old block.
    void* Reallocate(void* block, std::size_t size, std::size_t alignment);

    void Release(void* block);

    // Usable bytes of a non-null block from Allocate or Reallocate.
    std::size_t UsableSize(const void* block);
}
