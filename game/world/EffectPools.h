#pragma once

#include "game/world/GameEntity.h"

#include <cstdint>
#include <memory>
#include <vector>

class ParameterDatabase;
struct FxCacheParams;

// An effect entity of the cache, handed out while in use.
class CachedEffect : public GameEntity
{
public:
    // Takes the entity: a loaded effect plays again from its start, once.
    void Take();
    // Hands the entity back to its list, hidden.
    void Release();

    bool inUse = false;
};

// The entities made for one FX_CACHE record; the cursor is the one handed
// out last.
struct EffectList
{
    std::int32_t id = 0;
    std::size_t cursor = 0;
    std::vector<std::unique_ptr<CachedEffect>> entities;
};

// Particle effects made in advance, per effect-cache ID, so that flight
// never loads a particle file: gameplay asks without the create flag and
// skips its effect when every entity of the ID is busy. Main thread only.
class EffectPools
{
public:
    static EffectPools& Instance();

    EffectPools();
    ~EffectPools();
    EffectPools(const EffectPools&) = delete;
    EffectPools& operator=(const EffectPools&) = delete;

    // A free entity of the ID, searched from the list's cursor on and then
    // from its start; with create, a new one from the record when none is
    // free (the record's fx1, fx2, fx3 in turn). Null otherwise.
    CachedEffect* Get(std::int32_t id, bool create);
    // Makes cacheAmount entities for every FX_CACHE record of the game's
    // parameters, or of the given ones, then frees them.
    void Preload();
    void Preload(const ParameterDatabase& parameters);
    // Deletes every entity and list.
    void Clear();

    const EffectList* FindList(std::int32_t id) const;

private:
    EffectList& ListOf(std::int32_t id);
    EffectList& AppendList(std::int32_t id);
    static std::size_t CountFree(const EffectList& list);
    static CachedEffect* TakeFree(EffectList& list, std::size_t from, std::size_t to);
    // From the cursor on, then from the start.
    static CachedEffect* TakeNextFree(EffectList& list);
    static CachedEffect* Create(EffectList& list, const FxCacheParams& record);

    std::vector<std::unique_ptr<EffectList>> lists_;
};
