#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "game/world/EffectPools.h"
#include "game/world/ParameterDatabase.h"

#include "particles/ParticleEffectSystem.h"
#include "scene/VisualEffectManager.h"

#include <set>

namespace
{
constexpr const char* kParameterReader = "ParameterFile";

// Makes the effect caches the records ask for, as start-up does, with the
// particle effect kind over a resource root where no file is found; the
// effects go with the caches. Returns how many entities were made.
std::size_t PreloadEffectCaches(const ParameterDatabase& database)
{
    StartParticleEffects(*GetVisualEffectManager());
    std::size_t entities = 0;
    {
        EffectPools pools;
        pools.Preload(database);
        std::set<const EffectList*> counted;
        for (const auto& record : database.GetFxCaches())
        {
            const EffectList* list = pools.FindList(record->id);
            if (list != nullptr && counted.insert(list).second)
                entities += list->entities.size();
        }
    }
    StopParticleEffects();
    DestroyVisualEffectManager();
    return entities;
}

// Reads the bytes as a parameter file in both encodings, every record and
// then the quads alone, and preloads the effect caches of the records.
// Returns how many records and cached effects were made.
std::uint32_t ReadParameterFile(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = ScratchFolder::UseAsRoot(GetResourceManager(), kParameterReader);
    if (!ready)
        return 0;
    std::size_t records = 0;
    for (const bool xml : {false, true})
    {
        ParameterDatabase database;
        database.ReadBytes(data, size, xml, false);
        records += database.GetRecordCount() + static_cast<std::size_t>(database.GetMaxQuadId() > 0);
        records += PreloadEffectCaches(database);
        database.ReadBytes(data, size, xml, true);
        records += database.GetQuads().size();
    }
    return static_cast<std::uint32_t>(records);
}

const FuzzReaderRegistration parameterFileRegistration(kParameterReader, ReadParameterFile);
} // namespace
