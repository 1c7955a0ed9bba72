#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SpaceObject;
class SpaceObjectPool;

// Space objects made in advance for every SPACEOBJ record, so that pickups
// and debris appear during flight without loading anything. The objects
// point into the parameter database's records, which must outlive them.
// Main thread only.
class SpecialObjectPools
{
public:
    static SpecialObjectPools& Instance();

    SpecialObjectPools();
    ~SpecialObjectPools();
    SpecialObjectPools(const SpecialObjectPools&) = delete;
    SpecialObjectPools& operator=(const SpecialObjectPools&) = delete;

    // A pool per record in table order; nothing once done until Clear.
    void Init();
    // A free object of the first pool with the record ID, now in use; null
    // when that pool has none left, whatever later pools of the ID hold.
    // The caller refreshes, places and shows it.
    SpaceObject* Get(std::int32_t recordId);
    // Every object hidden and free again.
    void Reset();
    // Deletes every object and pool; Init builds them anew.
    void Clear();

    bool IsInitialised() const { return initialised_; }
    std::size_t GetPoolCount() const { return pools_.size(); }
    const SpaceObjectPool& GetPool(std::size_t index) const { return *pools_[index]; }

private:
    std::vector<std::unique_ptr<SpaceObjectPool>> pools_;
    bool initialised_ = false;
};
