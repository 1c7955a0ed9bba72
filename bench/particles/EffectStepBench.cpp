#include "particles/EmitterState.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// The load budget: live particles of one busy effect.
constexpr int kLiveParticles = 8192;
constexpr float kStepSeconds = 1.0f / 30.0f;
constexpr float kGravity = -9.8f;
constexpr float kWind[2] = {0.5f, -0.25f};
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

// The frame offset of a sprite whose frames are spread over its life at
// the given age. One frame, past the first step, needs no arithmetic, and
// the division is skipped wherever the quotient is 0, as ours skips both.
std::int32_t SpreadFrame(std::int16_t age, std::int16_t life, std::int16_t frameCount)
{
    if (frameCount == 1 && age > 0)
        return 0;
    const std::int32_t spreadAge = std::min<std::int32_t>(age, life - 1);
    const std::int32_t scaled = frameCount * spreadAge;
    return scaled > -life && scaled < life ? 0 : scaled / life;
}

// The peer: the same load as plain records in one array, stepped by what
// any step of these particles must do. Each step advances a record's age
// and checks it against the life; a dead record is dropped and the ones
// after it close up in the same walk, keeping their order. A live one
// falls by the drop from its age squared under gravity (the last drop
// taken back off the height), moves by its velocity and the wind, and takes
// the frame of its sprite spread over its life. Left out, as these particles
// need none of it: value curves, random draws, turbulence, aiming along the
// velocity, the kill test, a trail's replayed newest particle, frames by
// rate, matrices, and the emitter's own timeline and emission.
void EffectStepFlatArray(benchmark::State& state)
{
    struct Record
    {
        float position[3];
        float velocity[3];
        float drop;
        std::int16_t age;
        std::int16_t life;
        std::int16_t frameCount;
        std::uint16_t frame;
    };
    const float gravity = kGravity * kStepSeconds * kStepSeconds;
    constexpr std::int32_t kFirstFrame = 0;
    std::vector<Record> records;
    // Like ours, the load is burst anew outside the timing before a
    // particle could die of age.
    const auto burst = [&records] {
        const Record fresh = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 2.0f}, 0.0f, 0, kParticleLifeSteps, 1, 0};
        records.assign(kLiveParticles, fresh);
    };
    burst();
    std::int32_t stepsSinceBurst = 0;
    for (auto _ : state)
    {
        if (stepsSinceBurst == kStepsPerBurst)
        {
            state.PauseTiming();
            const bool loadKept = records.size() == kLiveParticles;
            burst();
            stepsSinceBurst = 0;
            state.ResumeTiming();
            if (!loadKept)
            {
                state.SkipWithError("the load changed while stepping");
                return;
            }
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            Record& r = records[i];
            r.age = static_cast<std::int16_t>(r.age + 1);
            if (r.age > r.life)
                continue;
            const auto age = static_cast<float>(r.age);
            const float drop = -(age * age * gravity * 0.5f);
            const float fall = drop - r.drop;
            r.drop = drop;
            r.position[0] += r.velocity[0] + kWind[0];
            r.position[1] += r.velocity[1] + kWind[1];
            r.position[2] += r.velocity[2] + fall;
            r.frame = static_cast<std::uint16_t>(kFirstFrame + SpreadFrame(r.age, r.life, r.frameCount));
            if (kept != i)
                records[kept] = r;
            ++kept;
        }
        records.resize(kept);
        benchmark::DoNotOptimize(records.data());
        ++stepsSinceBurst;
    }
    if (records.size() != kLiveParticles)
        state.SkipWithError("the load changed while stepping");
    state.SetItemsProcessed(state.iterations() * kLiveParticles);
}
} // namespace

BENCHMARK(EffectStepOurs)->Name("EffectStep@ParticleEffectRuntime");
BENCHMARK(EffectStepFlatArray)->Name("EffectStep@FlatArray");
