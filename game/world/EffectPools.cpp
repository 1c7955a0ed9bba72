#include "game/world/EffectPools.h"

#include "game/world/ParameterDatabase.h"

#include "scene/VisualEffectObject.h"

void CachedEffect::Take()
{
    inUse = true;
    if (IsEffectLoaded())
    {
        GetEffect()->Restart(0);
        SetEffectLooping(false);
    }
}

void CachedEffect::Release()
{
    inUse = false;
    Hide();
}

EffectPools& EffectPools::Instance()
{
    static EffectPools pools;
    return pools;
}

EffectPools::EffectPools() = default;

EffectPools::~EffectPools() = default;

EffectList& EffectPools::ListOf(std::int32_t id)
{
    for (const std::unique_ptr<EffectList>& list : lists_)
    {
        if (list->id == id)
            return *list;
    }
    auto list = std::make_unique<EffectList>();
    list->id = id;
    lists_.push_back(std::move(list));
    return *lists_.back();
}

const EffectList* EffectPools::FindList(std::int32_t id) const
{
    for (const std::unique_ptr<EffectList>& list : lists_)
    {
        if (list->id == id)
            return list.get();
    }
    return nullptr;
}

CachedEffect* EffectPools::TakeFree(EffectList& list, std::size_t from, std::size_t to)
{
    for (std::size_t index = from; index < to && index < list.entities.size(); ++index)
    {
        CachedEffect& entity = *list.entities[index];
        if (!entity.inUse)
        {
            entity.Take();
            list.cursor = index;
            return &entity;
        }
    }
    return nullptr;
}

CachedEffect* EffectPools::Create(EffectList& list, std::int32_t id)
{
    const FxCacheParams* record = ParameterDatabase::Instance().FindFxCache(id);
    if (record == nullptr)
        return nullptr;
    const std::size_t count = list.entities.size();
    const char* const files[] = {record->fx1, record->fx2, record->fx3};
    auto entity = std::make_unique<CachedEffect>();
    entity->inUse = true;
    entity->Init({0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 1.0f, nullptr, files[count % 3], true, true);
    entity->SetEffectLooping(false);
    list.cursor = count;
    list.entities.push_back(std::move(entity));
    return list.entities.back().get();
}

CachedEffect* EffectPools::Get(std::int32_t id, bool create)
{
    EffectList& list = ListOf(id);
    if (CachedEffect* entity = TakeFree(list, list.cursor, list.entities.size()))
        return entity;
    if (CachedEffect* entity = TakeFree(list, 0, list.cursor))
        return entity;
    return create ? Create(list, id) : nullptr;
}

void EffectPools::Preload()
{
    for (const std::unique_ptr<FxCacheParams>& record : ParameterDatabase::Instance().GetFxCaches())
    {
        for (std::int32_t made = 0; made < record->cacheAmount; ++made)
            Get(record->id, true);
    }
    for (const std::unique_ptr<EffectList>& list : lists_)
    {
        for (const std::unique_ptr<CachedEffect>& entity : list->entities)
            entity->Release();
    }
}

void EffectPools::Clear()
{
    lists_.clear();
}
