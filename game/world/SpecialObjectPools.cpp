/*
 * Keeps one pool for each space object record and finds the right one by record id. Init must run
 * before Get can return anything, and the objects keep pointers to the database's records, so
 * those must outlive the pools.
 */
#include "game/world/SpecialObjectPools.h"

#include "game/world/EffectPools.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/SpaceObject.h"
#include "game/world/SpaceObjectPool.h"

SpecialObjectPools& SpecialObjectPools::Instance()
{
    static SpecialObjectPools pools;
    return pools;
}

SpecialObjectPools::SpecialObjectPools()
{
    // The objects hand their effects back to the cache when deleted, so the
    // cache is made first and outlives them at exit.
    EffectPools::Instance();
}

SpecialObjectPools::~SpecialObjectPools() = default;

void SpecialObjectPools::Init()
{
    if (initialised_)
        return;
    initialised_ = true;
    for (const std::unique_ptr<ObjectParams>& record : ParameterDatabase::Instance().GetSpaceObjects())
        pools_.push_back(std::make_unique<SpaceObjectPool>(*record));
}

SpaceObject* SpecialObjectPools::Get(std::int32_t recordId)
{
    for (const std::unique_ptr<SpaceObjectPool>& pool : pools_)
    {
        // The first pool with the id decides: if all its objects are in use, the answer is null.
        if (pool->GetId() == recordId)
            return pool->TakeFree();
    }
    return nullptr;
}

void SpecialObjectPools::Reset()
{
    for (const std::unique_ptr<SpaceObjectPool>& pool : pools_)
        pool->ReleaseAll();
}

void SpecialObjectPools::Clear()
{
    // Deletes the objects themselves, so pointers obtained from Get become invalid; Reset keeps
    // them. The next Init builds the pools anew.
    pools_.clear();
    initialised_ = false;
}
