#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SpaceObject;
struct ObjectParams;

// The ready-made objects of one SPACEOBJ record. A free object is one
// flagged removed: hidden and out of the world.
class SpaceObjectPool
{
public:
    // The record's count is data; no pool grows past this many objects.
    static constexpr std::int32_t kMaxObjects = 1024;

    // The record's "count" objects (none for a count of 0 or less), free.
    explicit SpaceObjectPool(const ObjectParams& params);
    ~SpaceObjectPool();
    SpaceObjectPool(const SpaceObjectPool&) = delete;
    SpaceObjectPool& operator=(const SpaceObjectPool&) = delete;

    // The first free object, now in use; null when all are.
    SpaceObject* TakeFree();
    // Every object hidden and free again.
    void ReleaseAll();

    std::int32_t GetId() const { return id_; }
    std::size_t GetCount() const { return objects_.size(); }
    SpaceObject* GetObject(std::size_t index) const { return objects_[index].get(); }

private:
    std::int32_t id_;
    std::vector<std::unique_ptr<SpaceObject>> objects_;
};
