#pragma once

#include "particles/ParticleList.h"

#include "core/Matrix4.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class EmitterEntry;
class ModelEmitterData;
class ParticleEmitterData;

// One running emitter of an effect runtime and its particles. Comes from
// EmitterStatePool (a new-expression yields null when the pool is out of
// memory); deleting it deletes its particles.
struct EmitterState
{
    enum Flags : std::uint16_t
    {
        kChildrenOnly = 0x0001,
        kStartedExplicitly = 0x0002,
        kFreezable = 0x0004,
        kStopsOnRequest = 0x0008,
        kKeepsParticlesOnStop = 0x0010,
        kIdle = 0x0020,
        kJustStarted = 0x0040,
        kCountedVisible = 0x0080,
        kCenterLocator = 0x0100,
        kReplay = 0x0400,
    };

    // Entries of a box emitter's face table.
    static constexpr std::size_t kFaceTableSize = 6;
    // The most particles an emitter holds: as many as its live count can
    // count.
    static constexpr std::int32_t kMostParticles = INT16_MAX;
    // A loopCount that plays for ever.
    static constexpr std::int16_t kPlaysForEver = 0x7FFF;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* object) noexcept;

    EmitterState() = default;
    EmitterState(const EmitterState&) = delete;
    EmitterState& operator=(const EmitterState&) = delete;

    // A draw from seed; from seed2.
    std::int32_t NextRandom();
    std::int32_t NextRandom2();
    // A new particle after the newest, counted; null when the emitter holds
    // its most or no memory can be had. It may move the others (see
    // ParticleList).
    Particle* AddParticle();
    // Whether particle is the newest, the one a replaying emitter places
    // anew each step.
    bool IsNewest(const Particle& particle) const
    {
        return !particles.Empty() && &particle == &particles.Back();
    }
    // Steps every particle, oldest first, with stepOne, which is false for
    // one that must die; the dead are removed and counted out, the others
    // keep their order.
    template <typename StepOne>
    void StepParticles(StepOne&& stepOne)
    {
        CountOut(particles.StepAndCompact(stepOne));
    }
    void DeleteParticles();
    // A deep copy: own matrix, face table and particles, the definition
    // records shared. False when a particle could not be had; the copy then
    // holds the particles made so far.
    bool CopyFrom(const EmitterState& source);
    // Emitter pair 6 at the frame with random e6: particles to emit. A
    // freezable emitter emits none of its own.
    float EmissionCount(std::int32_t frameIndex) const;
    // Whether the emission count summed from frame first on reaches 1
    // before the end; count is the number of frames summed.
    bool WillEmit(std::int32_t first, std::int32_t& count) const;

    std::uint16_t flags = 0;
    std::int16_t emitterIndex = 0;
    const ParticleEmitterData* emitter = nullptr;
    std::int16_t particleDefIndex = -1;
    const ModelEmitterData* particleDef = nullptr;
    std::int16_t entryIndex = 0;
    const EmitterEntry* entry = nullptr;
    std::int16_t locatorCursor = 0;
    // Which locator name this state follows; -1 when not locator-attached.
    std::int16_t locatorSlot = -1;
    std::int32_t locatorId = -1;
    std::int16_t startFrame = 0;
    std::int16_t duration = 0;
    std::int16_t period = 0;
    std::int16_t loopGap = 0;
    // Further runs; 0x7FFF plays for ever.
    std::int16_t loopCount = 0;
    // e0-e2 position offsets, e3-e5 angle offsets, e6 emission count,
    // e7-e11 the per-step driver.
    std::int16_t emitterRandoms[12] = {};
    std::int16_t sharedRandom = 0;
    std::unique_ptr<Matrix4> matrix;
    // Cumulative box-face table, box emitters only.
    std::unique_ptr<std::int16_t[]> faceTable;
    std::int16_t faceTableFrame = 0;
    float rateScale = 1.0f;
    float localPosition[3] = {};
    float localAngles[3] = {};
    std::int32_t seed = 0;
    std::int32_t seed2 = 0;
    float worldPosition[3] = {};
    float worldAngles[3] = {};
    std::int16_t runsPlayed = 0;
    std::int16_t frame = 0;
    std::int16_t frame2 = 0;
    // Positive while a loop gap is waited out.
    std::int16_t gapCountdown = 0;
    // Oldest first.
    ParticleList particles;
    std::int16_t liveCount = 0;
    float emissionRemainder = 0.0f;
    std::int16_t peakCount = 0;
    std::int16_t nextSequence = 0;

private:
    // Lowers the live count by removed; the sequence restarts when the
    // count comes down to 0.
    void CountOut(std::size_t removed);
};
