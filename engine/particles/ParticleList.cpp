/*
 * Keeps constructed particles and bare storage apart in one block: slots below size_ hold live
 * objects, and slots from there up to capacity_ are raw memory that must not be read.
 */
#include "particles/ParticleList.h"

#include <algorithm>
#include <memory>
#include <new>

namespace
{
// Room for a small emitter's particles at the first emission.
constexpr std::size_t kFirstParticleCapacity = 16;
} // namespace

ParticleList::~ParticleList()
{
    Clear();
    ::operator delete(items_);
}

Particle* ParticleList::Add()
{
    if (size_ == capacity_ && !Grow())
        return nullptr;
    Particle* particle = std::construct_at(items_ + size_);
    ++size_;
    return particle;
}

void ParticleList::Clear()
{
    Truncate(0);
}

bool ParticleList::Grow()
{
    // An empty list gets 16 slots, a full one of 16 gets 32, then 64.
    const std::size_t capacity = std::max(kFirstParticleCapacity, 2 * capacity_);
    auto* items = static_cast<Particle*>(::operator new(capacity * sizeof(Particle), std::nothrow));
    // Nothing has changed yet, so a failed allocation leaves the old array whole.
    if (items == nullptr)
        return false;
    for (std::size_t i = 0; i < size_; ++i)
    {
        std::construct_at(items + i, std::move(items_[i]));
        std::destroy_at(items_ + i);
    }
    ::operator delete(items_);
    items_ = items;
    capacity_ = capacity;
    return true;
}

void ParticleList::Truncate(std::size_t index)
{
    std::destroy(items_ + index, items_ + size_);
    size_ = index;
}
