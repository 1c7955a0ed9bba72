#include "particles/Particle.h"
#include "particles/ParticlePools.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr int kBurst = 1000;

// A burst of particles taken and given back, as a step that spawns and
// culls them does: the particle pool against glibc's malloc for slots of
// the same size.
void ParticleBurstOurs(benchmark::State& state)
{
    std::vector<void*> slots(kBurst);
    for (auto _ : state)
    {
        for (void*& slot : slots)
            slot = AllocateParticle(sizeof(Particle));
        benchmark::DoNotOptimize(slots.data());
        for (void* slot : slots)
            FreeParticle(slot);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void ParticleBurstGlibc(benchmark::State& state)
{
    std::vector<void*> slots(kBurst);
    for (auto _ : state)
    {
        for (void*& slot : slots)
            slot = std::malloc(sizeof(Particle));
        benchmark::DoNotOptimize(slots.data());
        for (void* slot : slots)
            std::free(slot);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
} // namespace

BENCHMARK(ParticleBurstOurs)->Name("ParticleBurst@ParticlePool");
BENCHMARK(ParticleBurstGlibc)->Name("ParticleBurst@glibcMalloc");
