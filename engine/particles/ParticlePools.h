#pragma once

#include "core/ObjectPool.h"
#include "core/SpinLock.h"

#include <cstddef>
#include <cstdint>

// An ObjectPool that any thread may use: every Allocate and Free runs under
// the pool's own spin lock. Pages are kept until the program ends.
class LockedObjectPool
{
public:
    LockedObjectPool(std::size_t slotSize, std::uint32_t slotsPerPage);

    // Null when no page memory can be had.
    void* Allocate();
    // An address that no page of this pool holds is refused (asserted in
    // debug builds) and changes nothing.
    void Free(void* object);
    ObjectPool::Statistics GetStatistics();

private:
    ObjectPool pool_;
    SpinLock lock_;
};

// The four pools of the particle code. Slots are sized from the classes
// themselves, so they hold this build's pointers.
LockedObjectPool& ParticlePool();
LockedObjectPool& EmitterStatePool();
LockedObjectPool& EffectRuntimePool();
// Sized for an object nothing allocates yet.
LockedObjectPool& SparePool();

// The allocation operators of the three pooled classes: the requested size
// is ignored (the slot size is fixed); null when the pool has no memory.
void* AllocateParticle(std::size_t size) noexcept;
void FreeParticle(void* object) noexcept;
void* AllocateEmitterState(std::size_t size) noexcept;
void FreeEmitterState(void* object) noexcept;
void* AllocateEffectRuntime(std::size_t size) noexcept;
void FreeEffectRuntime(void* object) noexcept;
void* AllocateSpareObject(std::size_t size) noexcept;
void FreeSpareObject(void* object) noexcept;
