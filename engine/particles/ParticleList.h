#pragma once

#include "particles/Particle.h"

#include <cstddef>
#include <utility>

// The live particles of one emitter in one array, oldest first. The step
// walks the array once and closes the gaps of the dead as it goes, so every
// reader (drawing, trails, bounds, snapshots) sees the particles in the
// order they were emitted, without links to follow.
//
// Adding a particle may move all of them: a pointer or reference into the
// list holds only until the next Add.
class ParticleList
{
public:
    ParticleList() = default;
    ~ParticleList();
    ParticleList(const ParticleList&) = delete;
    ParticleList& operator=(const ParticleList&) = delete;

    bool Empty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }
    Particle* begin() { return items_; }
    Particle* end() { return items_ + size_; }
    const Particle* begin() const { return items_; }
    const Particle* end() const { return items_ + size_; }
    Particle& Front() { return items_[0]; }
    const Particle& Front() const { return items_[0]; }
    Particle& Back() { return items_[size_ - 1]; }
    const Particle& Back() const { return items_[size_ - 1]; }
    Particle& operator[](std::size_t index) { return items_[index]; }
    const Particle& operator[](std::size_t index) const { return items_[index]; }

    // A new particle at the end, as a Particle is constructed; null when no
    // memory can be had.
    Particle* Add();
    void Clear();
    // Calls stepOne on every particle, oldest first; one for which it is
    // false is removed, and the particles after it close up behind it in
    // the same walk. stepOne may read the list's last particle, which is
    // still in place when it is stepped, but must not add or remove any.
    // Returns the number removed.
    template <typename StepOne>
    std::size_t StepAndCompact(StepOne&& stepOne);

private:
    bool Grow();
    // Destroys the particles from index on.
    void Truncate(std::size_t index);

    Particle* items_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

template <typename StepOne>
std::size_t ParticleList::StepAndCompact(StepOne&& stepOne)
{
    Particle* kept = items_;
    Particle* const last = items_ + size_;
    for (Particle* particle = items_; particle != last; ++particle)
    {
        if (!stepOne(*particle)) [[unlikely]]
            continue;
        // Only after a death does a survivor move; a dead particle's matrix
        // goes with the move that overwrites it, or with the truncation.
        if (kept != particle) [[unlikely]]
            *kept = std::move(*particle);
        ++kept;
    }
    const auto survivors = static_cast<std::size_t>(kept - items_);
    const std::size_t removed = size_ - survivors;
    Truncate(survivors);
    return removed;
}
