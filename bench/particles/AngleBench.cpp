#include "particles/ParticleAngles.h"
#include "particles/ParticleRotation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace
{
// Sine and cosine of every angle of a turn in 256 units: the fixed
// polynomial that placements use against glibc's sincosf, the library
// sine that the real-angle rotations call.
void SineCosineOurs(benchmark::State& state)
{
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (std::int32_t angle = 0; angle < 256; ++angle)
        {
            const SineCosine sc = SinCos256(angle);
            sum += sc.sine + sc.cosine;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 256);
}

void SineCosineGlibc(benchmark::State& state)
{
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (std::int32_t angle = 0; angle < 256; ++angle)
        {
            float sine;
            float cosine;
            ::sincosf(RadiansFrom256(static_cast<float>(angle)), &sine, &cosine);
            sum += sine + cosine;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
} // namespace

BENCHMARK(SineCosineOurs)->Name("SineCosine256@SinCos256");
BENCHMARK(SineCosineGlibc)->Name("SineCosine256@glibcSincosf");
