/*
 * Gives particles, emitter states and effect runtimes their memory from fixed-size slots. A new
 * expression on one of these classes goes through its operator new to an Allocate function, which
 * asks an accessor for the pool and takes a slot under that pool's lock; delete takes the same
 * path back. Each pool is a local static built on first use, so allocation does not depend on the
 * start-up order of source files. A slot must go back to the pool it came from.
 */
#include "particles/ParticlePools.h"

#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleEffectRuntime.h"

#include <cassert>

namespace
{
// Pages start on 16 bytes; a slot size that is a multiple of the class's
// alignment keeps every slot of the page aligned.
template <typename T>
constexpr bool kSlotsStayAligned = alignof(T) <= 16 && sizeof(T) % alignof(T) == 0 &&
                                   sizeof(T) % ObjectPool::kObjectAlignment == 0;
static_assert(kSlotsStayAligned<Particle>);
static_assert(kSlotsStayAligned<EmitterState>);
static_assert(kSlotsStayAligned<ParticleEffectRuntime>);
static_assert(alignof(ParticleEffectRuntime) == 16);

// Room for one 16-byte aligned object of the size nothing allocates yet.
constexpr std::size_t kSpareSlotSize = 176;
} // namespace

LockedObjectPool::LockedObjectPool(std::size_t slotSize, std::uint32_t slotsPerPage)
    : pool_(slotSize, slotsPerPage)
{
}

void* LockedObjectPool::Allocate()
{
    // The guard lives until the return value is computed, so the whole pool call runs under the
    // lock.
    SpinLockGuard guard(lock_);
    return pool_.Allocate();
}

void LockedObjectPool::Free(void* object)
{
    // Null is let through without taking the lock, as delete accepts a null pointer.
    if (object == nullptr)
        return;
    SpinLockGuard guard(lock_);
    // The call stays outside the assert: with NDEBUG the assert's expression disappears, and the
    // slot would never be freed.
    const bool freed = pool_.Free(object);
    assert(freed && "freed an object of another pool");
    (void)freed;
}

ObjectPool::Statistics LockedObjectPool::GetStatistics()
{
    SpinLockGuard guard(lock_);
    return pool_.GetStatistics();
}

LockedObjectPool& ParticlePool()
{
    // C++ builds a local static once even if several threads arrive together, so the first
    // allocation may come from any thread.
    static LockedObjectPool pool(sizeof(Particle), 256);
    return pool;
}

LockedObjectPool& EmitterStatePool()
{
    static LockedObjectPool pool(sizeof(EmitterState), 256);
    return pool;
}

LockedObjectPool& EffectRuntimePool()
{
    static LockedObjectPool pool(sizeof(ParticleEffectRuntime), 256);
    return pool;
}

LockedObjectPool& SparePool()
{
    static LockedObjectPool pool(kSpareSlotSize, 128);
    return pool;
}

// The size goes unused, so a larger class derived from Particle must not inherit this operator: it
// would outgrow its slot.
void* AllocateParticle(std::size_t) noexcept { return ParticlePool().Allocate(); }
void FreeParticle(void* object) noexcept { ParticlePool().Free(object); }
void* AllocateEmitterState(std::size_t) noexcept { return EmitterStatePool().Allocate(); }
void FreeEmitterState(void* object) noexcept { EmitterStatePool().Free(object); }
void* AllocateEffectRuntime(std::size_t) noexcept { return EffectRuntimePool().Allocate(); }
void FreeEffectRuntime(void* object) noexcept { EffectRuntimePool().Free(object); }
void* AllocateSpareObject(std::size_t) noexcept { return SparePool().Allocate(); }
void FreeSpareObject(void* object) noexcept { SparePool().Free(object); }

// Because operator new is noexcept, a null result makes the new expression skip the constructor
// and yield null, which callers have to check.
void* Particle::operator new(std::size_t size) noexcept { return AllocateParticle(size); }
void Particle::operator delete(void* object) noexcept { FreeParticle(object); }
void* EmitterState::operator new(std::size_t size) noexcept { return AllocateEmitterState(size); }
void EmitterState::operator delete(void* object) noexcept { FreeEmitterState(object); }
void* ParticleEffectRuntime::operator new(std::size_t size) noexcept { return AllocateEffectRuntime(size); }
void ParticleEffectRuntime::operator delete(void* object) noexcept { FreeEffectRuntime(object); }
