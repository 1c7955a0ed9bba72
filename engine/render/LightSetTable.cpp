/*
 * Stores each distinct light set once and hands out its index, which stays valid until Clear
 * because records are only appended.
 */
#include "render/LightSetTable.h"

#include "core/HashId.h"

LightSetTable::LightSetTable(std::int32_t capacity, Hash hash)
    : capacity_(capacity), hash_(hash != nullptr ? hash : &HashIdBuffer)
{
    sets_.reserve(static_cast<std::size_t>(capacity));
}

std::int32_t LightSetTable::FindOrAdd(const LightSet& record)
{
    const std::uint64_t key = hash_(&record, sizeof(LightSet));
    // Equal hashes do not prove equal records, so each candidate is compared in full.
    const auto [first, last] = index_.equal_range(key);
    for (auto entry = first; entry != last; ++entry)
        if (sets_[static_cast<std::size_t>(entry->second)] == record)
            return entry->second;
    // Checked after the search, so a full table still finds the records it holds.
    if (GetCount() >= capacity_)
        return 0;
    const std::int32_t added = GetCount();
    sets_.push_back(record);
    index_.emplace(key, added);
    return added;
}

void LightSetTable::Clear()
{
    sets_.clear();
    index_.clear();
}
