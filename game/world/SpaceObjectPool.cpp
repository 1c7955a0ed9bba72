/*
 * Makes all objects of a record in advance and lends them out by their removed flag alone. The
 * pool keeps ownership, so a borrowed object returns once something sets that flag again, as a
 * pickup or an explosion does.
 */
#include "game/world/SpaceObjectPool.h"

#include "game/world/ParameterRecords.h"
#include "game/world/SpaceObject.h"

#include <algorithm>

SpaceObjectPool::SpaceObjectPool(const ObjectParams& params) : id_(params.id)
{
    // A count of -3 gives an empty pool, and 5000 gives 1024 objects.
    const std::int32_t count = std::clamp(params.count, 0, kMaxObjects);
    objects_.reserve(static_cast<std::size_t>(count));
    for (std::int32_t made = 0; made < count; ++made)
    {
        auto object = std::make_unique<SpaceObject>();
        object->Init(params);
        object->Hide();
        object->SetRemoved(true);
        objects_.push_back(std::move(object));
    }
}

SpaceObjectPool::~SpaceObjectPool() = default;

SpaceObject* SpaceObjectPool::TakeFree()
{
    for (const std::unique_ptr<SpaceObject>& object : objects_)
    {
        if (object->IsRemoved())
        {
            // Clearing the flag reserves the object; it is still hidden, with its old state.
            object->SetRemoved(false);
            return object.get();
        }
    }
    return nullptr;
}

void SpaceObjectPool::ReleaseAll()
{
    for (const std::unique_ptr<SpaceObject>& object : objects_)
    {
        object->Hide();
        object->SetRemoved(true);
    }
}
