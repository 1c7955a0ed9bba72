/*
 * Keeps the process-wide chained pool in static storage, built in place by Create and ended by
 * Destroy, so the pool object itself needs no allocation.
 */
#include "core/ChainedMemoryPool.h"

#include <new>

namespace
{
    constinit ChainedMemoryPool* s_chainedPool = nullptr;
    alignas(ChainedMemoryPool) unsigned char s_chainedPoolStorage[sizeof(ChainedMemoryPool)];
}

namespace ChainedMemoryPoolDetail
{
    void Create(MemoryPool& parent)
    {
        if (s_chainedPool == nullptr)
            s_chainedPool = new (s_chainedPoolStorage) ChainedMemoryPool(parent);
    }

    void Destroy()
    {
        ChainedMemoryPool* pool = s_chainedPool;
        // Cleared before the destructor runs, so the pointer never names a pool that is being torn
        // down.
        s_chainedPool = nullptr;
        if (pool != nullptr)
            pool->~ChainedMemoryPool();
    }
}

ChainedMemoryPool& ChainedMemoryPool::Global()
{
    // Relies on the global pool's start-up to call Create, which sets the pointer used below.
    if (s_chainedPool == nullptr)
        MemoryPool::Global();
    return *s_chainedPool;
}
