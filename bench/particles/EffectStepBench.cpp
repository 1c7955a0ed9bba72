#include "particles/EmitterState.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleState.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// The load budget: live particles of one busy effect.
constexpr int kLiveParticles = 8192;
constexpr float kStepSeconds = 1.0f / 30.0f;
constexpr float kGravity = -9.8f;
constexpr float kWind[3] = {0.5f, -0.25f, 0.0f};
// The particles live 30,000 steps; a new burst comes before.
constexpr std::int32_t kParticleLifeSteps = 30000;
constexpr std::int32_t kStepsPerBurst = 20000;

// One emitter that bursts the whole load at once in its single run; its
// particles live far longer than a run of the benchmark, under gravity,
// speed and wind. A looping emitter would burst again at every new run and
// let the load grow with the iterations.
std::unique_ptr<ParticleEffectData> BurstEffect()
{
    ParticleEmitterData::Fields emitter;
    emitter.lifeSeconds = 1.0f;
    emitter.lifeFrames = 30;
    emitter.kind = 3;
    emitter.fixedSeed = true;
    emitter.seed = 77;
    emitter.radius = 2.0f;
    emitter.curves.curves[12] = ParticleCurve::Constant(static_cast<float>(kLiveParticles));
    emitter.curves.fixedPairs[6] = true;
    emitter.curves.curves[14] = ParticleCurve::Constant(3.0f);
    emitter.curves.curves[15] = ParticleCurve::Constant(1.0f);
    emitter.curves.curves[18] = ParticleCurve::Constant(1.0f);
    emitter.curves.fixedPairs[9] = true;

    ModelEmitterData::Fields particle;
    particle.lifeSeconds = 1000.0f;
    particle.lifeFrames = kParticleLifeSteps;
    particle.particleType = 1;
    particle.flags = 0x1F;
    particle.gravity = kGravity;
    particle.speedFactor = 30.0f;
    particle.windFactor = 1.0f;

    EmitterEntry::Fields entry;
    entry.emitterIndex = 0;
    entry.modelEmitterIndex = 0;

    auto data = std::make_unique<ParticleEffectData>();
    data->emitters.push_back(RefHolder<ParticleEmitterData>::Adopt(new ParticleEmitterData(emitter)));
    data->modelEmitters.push_back(RefHolder<ModelEmitterData>::Adopt(new ModelEmitterData(particle)));
    data->entries.push_back(RefHolder<EmitterEntry>::Adopt(new EmitterEntry(entry)));
    return data;
}

int LiveParticles(const ParticleEffectRuntime& runtime)
{
    int count = 0;
    for (const EmitterState* emitter : runtime.emitters)
        count += emitter->liveCount;
    return count;
}

// A fresh runtime with the burst done; null when the burst did not fill the
// load.
std::unique_ptr<ParticleEffectRuntime> BurstRuntime(ParticleEffectData& data)
{
    auto runtime = std::unique_ptr<ParticleEffectRuntime>(new ParticleEffectRuntime);
    runtime->Init(nullptr, &data);
    runtime->Step(1);
    if (LiveParticles(*runtime) != kLiveParticles)
        return nullptr;
    return runtime;
}

void EffectStepOurs(benchmark::State& state)
{
    ResetParticleStateForTests();
    const auto data = BurstEffect();
    auto runtime = BurstRuntime(*data);
    if (runtime == nullptr)
    {
        state.SkipWithError("the burst did not fill the load");
        return;
    }
    // A particle's age is a 16-bit frame count, so no life outlasts every
    // run: well before the burst's particles expire, a new burst replaces
    // them outside the timing.
    std::int32_t stepsSinceBurst = 0;
    for (auto _ : state)
    {
        if (stepsSinceBurst == kStepsPerBurst)
        {
            state.PauseTiming();
            const bool loadKept = LiveParticles(*runtime) == kLiveParticles;
            runtime = loadKept ? BurstRuntime(*data) : nullptr;
            stepsSinceBurst = 0;
            state.ResumeTiming();
            if (runtime == nullptr)
            {
                state.SkipWithError("the load changed while stepping");
                return;
            }
        }
        benchmark::DoNotOptimize(runtime->Step(1));
        ++stepsSinceBurst;
    }
    if (LiveParticles(*runtime) != kLiveParticles)
        state.SkipWithError("the load changed while stepping");
    state.SetItemsProcessed(state.iterations() * kLiveParticles);
}

// The same particles as plain records advanced by the same arithmetic,
// without curves or random draws.
void EffectStepFlatArray(benchmark::State& state)
{
    struct Record
    {
        float position[3];
        float velocity[3];
        float speed;
        short age;
    };
    std::vector<Record> records(kLiveParticles);
    for (int i = 0; i < kLiveParticles; ++i)
        records[static_cast<std::size_t>(i)] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 2.0f}, 3.0f * (i % 7), 0};
    for (auto _ : state)
    {
        for (Record& r : records)
        {
            r.speed += kGravity * kStepSeconds;
            for (int axis = 0; axis < 3; ++axis)
                r.position[axis] += (r.velocity[axis] + kWind[axis]) * kStepSeconds;
            r.position[2] += r.speed * kStepSeconds;
            ++r.age;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * kLiveParticles);
}
} // namespace

BENCHMARK(EffectStepOurs)->Name("EffectStep@ParticleEffectRuntime");
BENCHMARK(EffectStepFlatArray)->Name("EffectStep@FlatArray");
