/*
 * Forwards C-style allocation calls of several signatures to MemoryManager, so that a library can
 * be given the form its hooks expect. Both zeroing forms share one helper, and LibStrdup takes its
 * copy from the same heap, so either free function fits a block from any of these calls. A null
 * from MemoryManager is passed on to the library.
 */
#include "core/LibAllocators.h"

#include "core/MemoryManager.h"

#include <cstring>
#include <limits>

namespace
{
    void* AllocZeroed(std::size_t bytes)
    {
        void* block = MemoryManager::Alloc(bytes);
        if (block != nullptr && bytes != 0)
            std::memset(block, 0, bytes);
        return block;
    }
}

extern "C"
{
    void* LibMalloc(std::size_t size)
    {
        return MemoryManager::Alloc(size);
    }

    void* LibCalloc(std::size_t count, std::size_t size)
    {
        // An overflowing product is refused rather than wrapped to a small block.
        if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size)
            return nullptr;
        // A size of 0 skips the overflow test, which would otherwise divide by zero, and asks for
        // 0 bytes.
        return AllocZeroed(count * size);
    }

    void LibFree(void* block)
    {
        MemoryManager::Free(block);
    }

    void* LibRealloc(void* block, std::size_t size)
    {
        return MemoryManager::Realloc(block, size);
    }

    void* LibMallocTagged(std::size_t size, int, const char*)
    {
        return MemoryManager::Alloc(size);
    }

    void* LibCallocTagged(std::size_t size, int, const char*)
    {
        return AllocZeroed(size);
    }

    void* LibReallocTagged(void* block, std::size_t size, int, const char*)
    {
        return MemoryManager::Realloc(block, size);
    }

    void* LibReallocSized(void* block, std::size_t, std::size_t newSize)
    {
        // The old size is dropped, because Realloc needs only the block and the new size.
        return MemoryManager::Realloc(block, newSize);
    }

    void* LibMallocOpaque(void*, std::size_t size, int, const char*)
    {
        return MemoryManager::Alloc(size);
    }

    void LibFreeTagged(void* block, int, const char*)
    {
        MemoryManager::Free(block);
    }

    char* LibStrdup(const char* text)
    {
        const char* source = text != nullptr ? text : "";
        // The terminating NUL is counted, so a null text still asks for one byte.
        const std::size_t bytes = std::strlen(source) + 1;
        auto* copy = static_cast<char*>(MemoryManager::Alloc(bytes));
        if (copy != nullptr)
            std::memcpy(copy, source, bytes);
        return copy;
    }
}
