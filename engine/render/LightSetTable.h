#pragma once

#include "render/LightSet.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// The light sets of one frame, each distinct record once, found by the
// 64-bit hash of the record. The table is bounded: once full, a new record
// gets set 0, which the frame makes the empty set.
class LightSetTable
{
public:
    using Hash = std::uint64_t (*)(const void* data, std::size_t length);

    explicit LightSetTable(std::int32_t capacity, Hash hash = nullptr);

    // The index of the set equal to the record, added when new.
    std::int32_t FindOrAdd(const LightSet& record);
    void Clear();

    std::int32_t GetCount() const { return static_cast<std::int32_t>(sets_.size()); }
    std::int32_t GetCapacity() const { return capacity_; }
    const LightSet& Get(std::int32_t index) const { return sets_[static_cast<std::size_t>(index)]; }

private:
    std::vector<LightSet> sets_;
    // Records whose hashes collide each keep an entry of their own.
    std::multimap<std::uint64_t, std::int32_t> index_;
    std::int32_t capacity_;
    Hash hash_;
};
