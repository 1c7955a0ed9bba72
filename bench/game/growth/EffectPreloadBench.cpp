#include "GrowthStage.h"
#include "GrowthTable.h"
#include "ParameterFileWriter.h"

#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"

#include "particles/ParticleEffectSystem.h"
#include "scene/VisualEffectManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Records of this many effects each, so that the largest size stays
// within the bound on all cached effects together.
constexpr std::int32_t kEffectsPerRecord = 8;
constexpr std::int64_t kFewRecords = 10;
static_assert(100 * kFewRecords * kEffectsPerRecord <= FxCacheParams::kMaxCachedEffects);

// The effect files are never found: what is measured is the cache's own
// work, the scene objects it makes and their teardown.
std::vector<std::uint8_t> EffectCacheRecords(std::int64_t count)
{
    std::vector<ParameterElement> records;
    for (std::int32_t id = 1; id <= count; ++id)
    {
        records.push_back({"FX_CACHE",
                           {{"ID", id},
                            {"cacheAmount", kEffectsPerRecord},
                            {"fx1", std::string("Particles/First.prt")},
                            {"fx2", std::string("Particles/Second.prt")},
                            {"fx3", std::string("0")}}});
    }
    return WriteParameterDocument(records, false);
}

// Start-up's preload of every record's effects, and the game's shutdown
// that deletes them.
void PreloadAndClear(benchmark::State& state)
{
    GrowthStage stage;
    StartParticleEffects(*GetVisualEffectManager());
    const std::vector<std::uint8_t> records = EffectCacheRecords(state.range(0));
    ParameterDatabase::Instance().ReadBytes(records.data(), records.size(), false, false);
    for (auto _ : state)
    {
        stage.Effects().Preload();
        stage.Effects().Clear();
    }
    StopParticleEffects();
    DestroyVisualEffectManager();
    state.counters[GrowthTable::kSizeCounter] = static_cast<double>(state.range(0));
}
} // namespace

BENCHMARK(PreloadAndClear)
    ->Name("EffectCachePreload@EffectPools")
    ->Apply(GrowthSizes<kFewRecords>)
    ->Unit(benchmark::kMillisecond);
