/*
 * Answers questions about a running effect and applies changes that touch all its emitter states
 * at once. Most queries scan the emitter states, while a few read the definition, which may be
 * absent and then gives false. FinishTimelines and StopAndClear share EndTimeline, which moves the
 * counters to the very values that IsComplete and EndsWithin test for. The runtime's own flags
 * word can settle some answers before any emitter is looked at.
 */
#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleCurves.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::int32_t kStateBytes = 172;
constexpr std::int32_t kMatrixBytes = 64;
constexpr std::int32_t kFaceTableBytes = 12;
// These byte figures are fixed numbers for CountMemory, not sizeof, so its totals do not follow a
// change to the types.
constexpr std::int32_t kParticleBytes = 112;
constexpr float kSmallestOldScale = 0.001f;
constexpr std::int32_t kEffectSpace = 1;
// Equal in value to kEffectSpace but compared with another field: this one with attachKind, that
// one with a particle definition's space.
constexpr std::int32_t kFollowsOwner = 1;
constexpr std::int32_t kPathLoopsCounted = 1;
constexpr std::int32_t kPathLoopsForEver = 2;
constexpr std::int32_t kPathQuarterTurn = 64;
// Angles count 256 to a full turn, so a std::uint8_t holds one turn and wraps by itself.
constexpr std::int32_t kPathTurn = 256;

void EndTimeline(EmitterState& state)
{
    state.frame = state.duration;
    state.frame2 = state.period;
    state.runsPlayed = state.loopCount;
    state.flags &= static_cast<std::uint16_t>(~(EmitterState::kFreezable | EmitterState::kReplay));
}
} // namespace

void ParticleEffectRuntime::SetScale(float spatial, float particle, bool rescale)
{
    // Kept before the members are overwritten, because the factor for live particles is the new
    // scale over the old.
    const float old = particleScale;
    spatialScale = spatial;
    particleScale = particle;
    if (!rescale || particle == old)
        return;
    // Going from 2 to 3 multiplies speed and size by 1.5. The floor of 0.001 keeps an old scale of
    // 0 from dividing by zero. A change of spatialScale alone leaves live particles untouched.
    const float factor = particle / std::max(old, kSmallestOldScale);
    for (EmitterState* state : emitters)
        for (Particle& p : state->particles)
        {
            p.speed *= factor;
            p.size *= factor;
        }
}

// Ends every timeline but deletes no particles, so those alive can play out. kIdle is cleared
// because IsComplete takes an idle emitter with counted loops for unfinished.
void ParticleEffectRuntime::FinishTimelines()
{
    for (EmitterState* state : emitters)
    {
        EndTimeline(*state);
        state->flags &= static_cast<std::uint16_t>(~EmitterState::kIdle);
    }
    flags = static_cast<std::uint16_t>((flags & ~(kExplicitEmittersOnly | kFrozen | kEndless)) | kParticlesOnly);
}

// Ends every timeline as well, but also deletes particles, except those of emitters flagged to
// keep them. Unlike FinishTimelines it leaves kIdle and kExplicitEmittersOnly as they were.
void ParticleEffectRuntime::StopAndClear()
{
    for (EmitterState* state : emitters)
    {
        EndTimeline(*state);
        if ((state->flags & EmitterState::kKeepsParticlesOnStop) != 0)
            continue;
        state->DeleteParticles();
        // The numbering starts over only where the particles have just been deleted, so no live
        // one holds an older number.
        state->nextSequence = 0;
    }
    flags = static_cast<std::uint16_t>((flags & ~(kFrozen | kEndless)) | kParticlesOnly);
}

// An emitter with counted loops is done once its start has passed, no gap is running, its last run
// is at its end and its last particle is gone. An effect without emitters is complete.
bool ParticleEffectRuntime::IsComplete() const
{
    return std::all_of(emitters.begin(), emitters.end(), [this](const EmitterState* state) {
        return state->loopCount == EmitterState::kPlaysForEver ||
               (state->particles.Empty() && state->startFrame <= step && state->gapCountdown <= 0 &&
                (state->flags & EmitterState::kIdle) == 0 && state->frame >= state->duration &&
                state->runsPlayed >= state->loopCount);
    });
}

bool ParticleEffectRuntime::HasParticles() const
{
    return std::any_of(emitters.begin(), emitters.end(),
                       [](const EmitterState* state) { return !state->particles.Empty(); });
}

// The outputs are set, not added to. One emitter with a matrix and no face table, holding two
// particles without matrices, gives 1 emitter of 236 bytes and 2 particles of 224 bytes.
void ParticleEffectRuntime::CountMemory(std::int32_t& emitterCount, std::int32_t& emitterBytes,
                                        std::int32_t& particleCount, std::int32_t& particleBytes) const
{
    emitterCount = emitterBytes = particleCount = particleBytes = 0;
    for (const EmitterState* state : emitters)
    {
        ++emitterCount;
        emitterBytes += kStateBytes + (state->matrix ? kMatrixBytes : 0) + (state->faceTable ? kFaceTableBytes : 0);
        for (const Particle& p : state->particles)
        {
            ++particleCount;
            particleBytes += kParticleBytes + (p.matrix ? kMatrixBytes : 0);
        }
    }
}

std::int32_t ParticleEffectRuntime::CountVisibleParticles() const
{
    std::int32_t count = 0;
    for (const EmitterState* state : emitters)
        if ((state->flags & EmitterState::kCountedVisible) != 0)
            count += state->liveCount;
    return count;
}

// Replaces the earlier scale instead of multiplying it: 150 stores 1.5. It reaches only the
// emitter states that exist at the time of the call.
void ParticleEffectRuntime::SetRateScale(std::int32_t percent)
{
    for (EmitterState* state : emitters)
        state->rateScale = static_cast<float>(percent) * 0.01f;
}

// Moves two things independently: emitters that follow the owner, and live particles kept in
// effect space. One emitter can need both, so the first test does not end the loop body.
void ParticleEffectRuntime::Offset(std::int32_t dx, std::int32_t dy)
{
    const auto x = static_cast<float>(dx);
    const auto y = static_cast<float>(dy);
    for (EmitterState* state : emitters)
    {
        if (state->emitter->attachKind == kFollowsOwner)
        {
            // World and local position shift by the same amount, which keeps the difference
            // between them.
            state->worldPosition[0] += x;
            state->worldPosition[1] += y;
            state->localPosition[0] += x;
            state->localPosition[1] += y;
        }
        if (state->particleDef == nullptr || state->particleDef->space != kEffectSpace)
            continue;
        for (Particle& p : state->particles)
        {
            p.position[0] += x;
            p.position[1] += y;
        }
    }
}

void ParticleEffectRuntime::SetExplicitPosition(const Vector4& position)
{
    origin = position;
    flags |= kExplicitPosition;
}

void ParticleEffectRuntime::SetDynamicBounds(bool measure)
{
    if (measure)
        flags |= kMeasureParticles;
    else
        flags &= static_cast<std::uint16_t>(~kMeasureParticles);
}

bool ParticleEffectRuntime::HasKeptParticles() const
{
    return std::any_of(emitters.begin(), emitters.end(), [](const EmitterState* state) {
        return (state->flags & EmitterState::kKeepsParticlesOnStop) != 0;
    });
}

// Makes the same two tests as Offset, so when this is false Offset moves nothing.
bool ParticleEffectRuntime::HasOwnerSpaceEmitters() const
{
    return std::any_of(emitters.begin(), emitters.end(), [](const EmitterState* state) {
        return (state->particleDef != nullptr && state->particleDef->space == kEffectSpace) ||
               state->emitter->attachKind == kFollowsOwner;
    });
}

// Reads the entries of the definition, so the answer does not depend on which emitters are
// running. An entry counts only if it has an emitter and either a particle definition or children
// to start.
bool ParticleEffectRuntime::HasStoppableEntry() const
{
    if (!effectData)
        return false;
    return std::any_of(effectData->entries.begin(), effectData->entries.end(), [](const auto& entry) {
        return entry->emitterIndex >= 0 && (entry->modelEmitterIndex >= 0 || entry->childrenOnly) && !entry->skip &&
               entry->entryFlag3;
    });
}

bool ParticleEffectRuntime::HasParticleType(std::int32_t type) const
{
    if (!effectData)
        return false;
    return std::any_of(effectData->modelEmitters.begin(), effectData->modelEmitters.end(),
                       [type](const auto& definition) { return definition->particleType == type; });
}

bool ParticleEffectRuntime::HasPlayedOnce() const
{
    if ((flags & kExplicitEmittersOnly) != 0 ||
        ((flags & kEmissionStopped) != 0 && (flags & kAllStoppable) != 0))
        return true;
    if (emitters.empty())
        return false;
    // Prefers the first emitter that does not stop on request and falls back to the first of all;
    // the test for an empty list above makes front() valid.
    const auto found = std::find_if(emitters.begin(), emitters.end(), [](const EmitterState* state) {
        return (state->flags & EmitterState::kStopsOnRequest) == 0;
    });
    return (found != emitters.end() ? *found : emitters.front())->runsPlayed > 0;
}

// Looks at timelines only, not at live particles. With duration 60 and frame 50 in the last run,
// 10 steps are enough and 9 are not.
bool ParticleEffectRuntime::EndsWithin(std::int32_t steps) const
{
    if ((flags & kParticlesOnly) != 0)
        return true;
    return std::all_of(emitters.begin(), emitters.end(), [steps](const EmitterState* state) {
        return state->gapCountdown <= 0 && state->runsPlayed >= state->loopCount &&
               state->duration - state->frame <= steps;
    });
}

// The angle is 0 when no emitter fits. The search asks for a duration above 0 because the last
// step divides by it.
bool ParticleEffectRuntime::GetPathAngle(std::uint8_t& angle) const
{
    angle = 0;
    const std::int32_t loopMode = (flags & kEndless) != 0 ? kPathLoopsForEver : kPathLoopsCounted;
    const auto found = std::find_if(emitters.begin(), emitters.end(), [loopMode](const EmitterState* state) {
        return state->entry != nullptr && state->entry->loopMode == loopMode && state->duration > 0;
    });
    if (found == emitters.end())
        return false;
    const EmitterState& state = **found;

    // The heading follows from which way the position curves start out:
    // the larger of x and y picks the quarter, the change over the first
    // steps the sense of travel.
    std::int32_t base = 0;
    std::int32_t sense = 1;
    if ((state.emitter->spawnFlags & kOffsetWorldPosition) == 0)
    {
        const auto& curves = state.emitter->curves.curves;
        // A duration of 1 compares frames 0 and 1 instead of reading past the end.
        const std::int32_t later = std::min<std::int32_t>(state.duration, 2);
        const float x0 = CurveValueAt(curves[0], 0) * spatialScale;
        const float y0 = CurveValueAt(curves[2], 0) * spatialScale;
        const float x2 = CurveValueAt(curves[0], later) * spatialScale;
        const float y2 = CurveValueAt(curves[2], later) * spatialScale;
        bool forward = false;
        // The starting side sets the base: y above 0 gives 0, x above 0 gives 64, y at or below 0
        // gives 128 and x below 0 gives 192. Equal sizes go to the y branches, so a path starting
        // at 0, 0 gets 128.
        if (std::fabs(x0) > std::fabs(y0))
        {
            if (x0 > 0.0f)
            {
                base = kPathQuarterTurn;
                forward = y0 > y2;
            }
            else if (x0 <= 0.0f)
            {
                base = 3 * kPathQuarterTurn;
                forward = y2 > y0;
            }
        }
        else if (y0 > 0.0f)
        {
            forward = x2 > x0;
        }
        else if (y0 <= 0.0f)
        {
            base = 2 * kPathQuarterTurn;
            forward = x0 > x2;
        }
        sense = forward ? 1 : -1;
    }
    // Multiplying before dividing keeps the fraction of the run: frame 15 of 60 is 15 * 256 / 60 =
    // 64, so base 64 gives 128 going forward and 0 going backward. The cast wraps what passes a
    // full turn, 320 becoming 64.
    angle = static_cast<std::uint8_t>(base + sense * state.frame * kPathTurn / state.duration);
    return true;
}

// A NaN value fails the comparison and so counts as not valid.
bool AreParticleParametersValid(std::int32_t first, std::int32_t second, float value)
{
    return first >= 0 && second >= 0 && value > 0.0f;
}
