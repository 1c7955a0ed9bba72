#pragma once

#include <cstddef>

// The C library's own malloc and free, the peer the engine's allocators are
// measured against. A release build links mimalloc, which replaces malloc
// process-wide, __libc_malloc included, so these are looked up inside libc.
namespace GlibcHeap
{
    void* Malloc(std::size_t size);
    void Free(void* block);
}
