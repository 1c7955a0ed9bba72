/*
 * Keeps lists of effect entities by cache ID and lends them out through an in-use flag. Preload
 * fills the lists from the parameter records; after that Get hands out free entities and
 * CachedEffect::Release makes them free again. The entities stay owned by their lists all the
 * while, so a borrower holds a plain pointer that Clear makes invalid.
 */
#include "game/world/EffectPools.h"

#include "game/world/ParameterDatabase.h"

#include "scene/VisualEffectObject.h"

#include <algorithm>
#include <unordered_map>

void CachedEffect::Take()
{
    inUse = true;
    // An effect that is not loaded has nothing to restart; Create has already turned its looping
    // off.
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
    // An unknown ID gets an empty list, even when the Get that asked then returns null. Lists are
    // held by pointer, so the reference stays good when lists_ grows.
    return AppendList(id);
}

EffectList& EffectPools::AppendList(std::int32_t id)
{
    auto list = std::make_unique<EffectList>();
    list->id = id;
    lists_.push_back(std::move(list));
    return *lists_.back();
}

std::size_t EffectPools::CountFree(const EffectList& list)
{
    return static_cast<std::size_t>(std::count_if(list.entities.begin(), list.entities.end(),
                                                  [](const std::unique_ptr<CachedEffect>& entity) {
                                                      return !entity->inUse;
                                                  }));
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
            // The cursor stays on the entity just taken, so the next search tries that one first,
            // in case it is free again.
            list.cursor = index;
            return &entity;
        }
    }
    return nullptr;
}

CachedEffect* EffectPools::TakeNextFree(EffectList& list)
{
    if (CachedEffect* entity = TakeFree(list, list.cursor, list.entities.size()))
        return entity;
    // With 5 entities and the cursor at 3, the two searches look at 3, 4, 0, 1, 2.
    return TakeFree(list, 0, list.cursor);
}

CachedEffect* EffectPools::Create(EffectList& list, const FxCacheParams& record)
{
    const std::size_t count = list.entities.size();
    const char* const files[] = {record.fx1, record.fx2, record.fx3};
    auto entity = std::make_unique<CachedEffect>();
    entity->inUse = true;
    // The count before adding picks the file: entities 0 and 3 play fx1, 1 and 4 fx2, 2 and 5 fx3.
    entity->Init({0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 1.0f, nullptr, files[count % 3], true, true);
    entity->SetEffectLooping(false);
    list.cursor = count;
    list.entities.push_back(std::move(entity));
    return list.entities.back().get();
}

CachedEffect* EffectPools::Get(std::int32_t id, bool create)
{
    EffectList& list = ListOf(id);
    if (CachedEffect* entity = TakeNextFree(list))
        return entity;
    const FxCacheParams* record = create ? ParameterDatabase::Instance().FindFxCache(id) : nullptr;
    return record != nullptr ? Create(list, *record) : nullptr;
}

void EffectPools::Preload()
{
    Preload(ParameterDatabase::Instance());
}

void EffectPools::Preload(const ParameterDatabase& parameters)
{
    // As many Get calls with create as each record asks for, with the
    // lists, the records and the free entities looked up once per ID
    // rather than searched for each entity: a parameter file may hold
    // thousands of records. The entities made stay in use until the end,
    // so once an ID has no free entity left every call makes one.
    const std::vector<std::unique_ptr<FxCacheParams>>& records = parameters.GetFxCaches();
    // When records share an ID, the first one names the files, but the amounts add up: 2 and 3
    // make 5 entities.
    std::unordered_map<std::int32_t, const FxCacheParams*> firstRecords;
    for (const std::unique_ptr<FxCacheParams>& record : records)
        firstRecords.try_emplace(record->id, record.get());
    struct ListToFill
    {
        EffectList* list;
        std::size_t freeLeft;
    };
    std::unordered_map<std::int32_t, ListToFill> lists;
    for (const std::unique_ptr<EffectList>& list : lists_)
        lists.try_emplace(list->id, ListToFill{list.get(), CountFree(*list)});
    for (const std::unique_ptr<FxCacheParams>& record : records)
    {
        if (record->cacheAmount <= 0)
            continue;
        auto [found, added] = lists.try_emplace(record->id, ListToFill{nullptr, 0});
        ListToFill& fill = found->second;
        if (added)
            fill.list = &AppendList(record->id);
        for (std::int32_t made = 0; made < record->cacheAmount; ++made)
        {
            // Free entities count toward the amount: with 4 free and 6 asked for, 4 are taken and
            // 2 made.
            if (fill.freeLeft > 0)
            {
                --fill.freeLeft;
                TakeNextFree(*fill.list);
            }
            else
            {
                Create(*fill.list, *firstRecords.at(record->id));
            }
        }
    }
    // This also frees entities handed out before the call, so no borrower may still be holding one
    // when Preload runs.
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
