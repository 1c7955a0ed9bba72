/*
 * Holds the bookkeeping of a running emitter: adding, counting and deleting its particles,
 * predicting whether it will emit, and copying the whole state. Particles enter through
 * AddParticle and leave through StepParticles, which reports to CountOut, or through
 * DeleteParticles, so that liveCount keeps step with the list. EmissionCount samples the emitter's
 * curves for one frame, and WillEmit sums those samples without changing the state. CopyFrom
 * duplicates what the state owns and shares the definition records, which must therefore outlive
 * both copies.
 */
#include "particles/EmitterState.h"

#include "particles/Particle.h"
#include "particles/ParticleCurves.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleRandom.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr std::size_t kEmissionPair = 6;
constexpr std::size_t kEmissionRandom = 6;
} // namespace

// Made on first use, starting as the identity, so particles that never need a matrix carry none.
// hasMatrix is not touched; setting it is up to the caller.
Matrix4& Particle::Matrix()
{
    if (!matrix)
        matrix = std::make_unique<Matrix4>(IdentityMatrix());
    return *matrix;
}

void Particle::CopyFrom(const Particle& source)
{
    life = source.life;
    frameStep = source.frameStep;
    frameCount = source.frameCount;
    hasMatrix = source.hasMatrix;
    // The matrix is duplicated because each particle owns its own; a source without one also
    // clears any matrix held here.
    matrix = source.matrix ? std::make_unique<Matrix4>(*source.matrix) : nullptr;
    std::copy(std::begin(source.randoms), std::end(source.randoms), randoms);
    nextEmissionSteps = source.nextEmissionSteps;
    replayCount = source.replayCount;
    speed = source.speed;
    size = source.size;
    std::copy(std::begin(source.velocity), std::end(source.velocity), velocity);
    variant = source.variant;
    sequence = source.sequence;
    maskColour = source.maskColour;
    frameTime = source.frameTime;
    frame = source.frame;
    age = source.age;
    std::copy(std::begin(source.position), std::end(source.position), position);
    std::copy(std::begin(source.angles), std::end(source.angles), angles);
}

std::int32_t EmitterState::NextRandom()
{
    // The two seeds are separate, so draws here do not shift the sequence of NextRandom2.
    return NextRandomFrom(seed);
}

std::int32_t EmitterState::NextRandom2()
{
    return NextRandomFrom(seed2);
}

Particle* EmitterState::AddParticle()
{
    // liveCount is a 16-bit number, and a particle beyond 32767 would overflow it.
    if (particles.Size() >= static_cast<std::size_t>(kMostParticles))
        return nullptr;
    Particle* particle = particles.Add();
    if (particle != nullptr)
        ++liveCount;
    return particle;
}

void EmitterState::CountOut(std::size_t removed)
{
    if (removed == 0)
        return;
    const std::int32_t before = liveCount;
    // Computed in signed 64 bits, so the unsigned removed cannot wrap the difference. With 3
    // alive, removing 2 leaves 1 and the sequence runs on; removing all 3 restarts it at 0.
    const std::int64_t after = before - static_cast<std::int64_t>(removed);
    liveCount = static_cast<std::int16_t>(after);
    if (before > 0 && after <= 0)
        nextSequence = 0;
}

// Unlike CountOut, this leaves nextSequence alone. CopyFrom depends on that, as it sets the
// sequence before calling here.
void EmitterState::DeleteParticles()
{
    particles.Clear();
    liveCount = 0;
}

float EmitterState::EmissionCount(std::int32_t frameIndex) const
{
    if ((flags & kFreezable) != 0)
        return 0.0f;
    const auto& set = emitter->curves;
    // Pair n takes curves 2n and 2n + 1, so pair 6 reads curves 12 and 13, together with its fixed
    // pair and the emitter's random 6.
    return SampleEmissionPair(set.curves[2 * kEmissionPair], set.curves[2 * kEmissionPair + 1],
                              set.fixedPairs[kEmissionPair], frameIndex, emitterRandoms[kEmissionRandom]);
}

bool EmitterState::WillEmit(std::int32_t first, std::int32_t& count) const
{
    // The carried remainder counts only when the sum starts after frame 0; a run from its
    // beginning starts empty.
    float accumulated = first > 0 ? emissionRemainder : 0.0f;
    count = 0;
    // With 0.4 particles a frame from frame 0, the sums 0.4, 0.8 and 1.2 give true with count 3; a
    // duration of 2 gives false with count 2. If first is not below duration, the answer is false
    // with count 0.
    for (std::int32_t frameIndex = first; frameIndex < duration; ++frameIndex)
    {
        accumulated += rateScale * EmissionCount(frameIndex);
        ++count;
        if (accumulated >= 1.0f)
            return true;
    }
    return false;
}

// The source must be another state: the face table and particles held here are dropped before the
// source's are read.
bool EmitterState::CopyFrom(const EmitterState& source)
{
    flags = source.flags;
    emitterIndex = source.emitterIndex;
    emitter = source.emitter;
    particleDefIndex = source.particleDefIndex;
    particleDef = source.particleDef;
    entryIndex = source.entryIndex;
    entry = source.entry;
    locatorCursor = source.locatorCursor;
    locatorSlot = source.locatorSlot;
    locatorId = source.locatorId;
    startFrame = source.startFrame;
    duration = source.duration;
    period = source.period;
    loopGap = source.loopGap;
    loopCount = source.loopCount;
    std::copy(std::begin(source.emitterRandoms), std::end(source.emitterRandoms), emitterRandoms);
    sharedRandom = source.sharedRandom;
    matrix = source.matrix ? std::make_unique<Matrix4>(*source.matrix) : nullptr;
    // Cleared first so that a table from earlier use does not survive when the source has none.
    faceTable.reset();
    if (source.faceTable)
    {
        faceTable = std::make_unique<std::int16_t[]>(kFaceTableSize);
        std::copy(source.faceTable.get(), source.faceTable.get() + kFaceTableSize, faceTable.get());
    }
    faceTableFrame = source.faceTableFrame;
    rateScale = source.rateScale;
    std::copy(std::begin(source.localPosition), std::end(source.localPosition), localPosition);
    std::copy(std::begin(source.localAngles), std::end(source.localAngles), localAngles);
    seed = source.seed;
    seed2 = source.seed2;
    std::copy(std::begin(source.worldPosition), std::end(source.worldPosition), worldPosition);
    std::copy(std::begin(source.worldAngles), std::end(source.worldAngles), worldAngles);
    runsPlayed = source.runsPlayed;
    frame = source.frame;
    frame2 = source.frame2;
    gapCountdown = source.gapCountdown;
    emissionRemainder = source.emissionRemainder;
    peakCount = source.peakCount;
    nextSequence = source.nextSequence;
    // liveCount is not copied above; it starts at 0 here and AddParticle raises it, so it matches
    // the list even when the copy stops early.
    DeleteParticles();
    for (const Particle& from : source.particles)
    {
        Particle* copy = AddParticle();
        if (copy == nullptr)
            return false;
        // Copied at once, before the next AddParticle may move the particles and leave this
        // pointer stale.
        copy->CopyFrom(from);
    }
    return true;
}
