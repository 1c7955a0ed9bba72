/*
 * Builds the emitter states of a playing effect and advances them one step at a time. Init fills
 * the emitters vector that the other methods work on. Step chooses a path from the runtime flags;
 * on the ordinary one, each emitter that is due goes through StepEmitter, which advances its
 * timelines, places it, emits and then ages its particles. Emission can append child emitters to
 * that same vector, and explicitly started emitters are deleted from it once over, so the loops go
 * by index and read the size anew on each pass.
 */
#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleMotion.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleRotation.h"
#include "particles/ParticleSceneObject.h"
#include "particles/ParticleValues.h"
#include "particles/ParticleVectors.h"

#include "core/TruncToInt32.h"
#include "core/VectorMath.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr std::int32_t kTrailParticles = 5;
// Shifted left by the axis number this gives the spawnFlags bits 0x100, 0x200 and 0x400 for x, y
// and z. A set bit keeps that axis out of the distance carried into the next cycle, so its offset
// starts over each time. The test comes before the rotation and thus applies to the emitter's own
// axes.
constexpr std::int32_t kLockAxisX = 0x100;

// Init makes one state per locator name for such an emitter, while SpawnChildEmitters makes a
// single state and takes the names in turn. With one name there is nothing to spread, and slot 0
// is used.
bool IsLocatorFanned(const ParticleEmitterData& emitter)
{
    return (emitter.attachKind == 2 || emitter.attachKind == 3) && emitter.locatorNames.size() >= 2;
}

// Child names may name an entry that never plays on its own, and such an
// entry's indices are not checked when the file is read.
bool ChildEntryFitsItsLists(const ParticleEffectData& data, std::int32_t child)
{
    // The child index itself must already be in range. An entry that only starts children needs no
    // model emitter, so that index is checked just for the others.
    const EmitterEntry& entry = *data.entries[static_cast<std::size_t>(child)];
    const auto fits = [](std::int32_t index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    };
    return fits(entry.emitterIndex, data.emitters.size()) &&
           (entry.childrenOnly || fits(entry.modelEmitterIndex, data.modelEmitters.size()));
}

// Emitter pairs first .. first + 2 at key, each with its own random.
void PairTriple(const EmitterState& state, std::size_t first, std::int32_t key, float* values)
{
    for (std::size_t axis = 0; axis < 3; ++axis)
        values[axis] = EmitterValue(*state.emitter, first + axis, key, state.emitterRandoms[first + axis]);
}

// Counts from 0 to period inclusive, so a period of 3 gives 0, 1, 2, 3, 0 and a cycle lasts four
// steps. It runs on across the end of a run, where frame goes back to 0.
void AdvanceSecondTimeline(EmitterState& state)
{
    state.frame2 = state.frame2 >= state.period ? 0 : static_cast<std::int16_t>(state.frame2 + 1);
}

// Active lets the emitter move and emit. Inactive means that its runs are over but particles are
// left, GapStarted that it pauses between two runs, and Ended that nothing remains.
enum class TimelineStep
{
    Active,
    Inactive,
    GapStarted,
    Ended,
};

// With duration 2, frame goes 0, 1, 2, and the next call starts another run at 0 if runsPlayed is
// still below loopCount. Once the runs are used up, the answer depends only on whether particles
// are left.
TimelineStep AdvanceTimeline(EmitterState& state)
{
    // First step after a gap: frame is already 0 and must not be raised, or the run would lose its
    // first frame. The second timeline moved when the gap began, so a wrap to 0 made then is still
    // seen by MoveEmitter now.
    if ((state.flags & EmitterState::kIdle) != 0)
    {
        state.flags &= static_cast<std::uint16_t>(~EmitterState::kIdle);
        return TimelineStep::Active;
    }
    if (state.frame < state.duration)
    {
        ++state.frame;
        AdvanceSecondTimeline(state);
        return TimelineStep::Active;
    }
    if (state.runsPlayed < state.loopCount)
    {
        AdvanceSecondTimeline(state);
        ++state.runsPlayed;
        state.frame = 0;
        // Endless emitters never reach their count.
        if (state.runsPlayed == state.loopCount && state.loopCount == EmitterState::kPlaysForEver)
            state.runsPlayed = 1;
        if (state.loopGap > 0)
        {
            state.flags |= EmitterState::kIdle;
            // The step that starts the gap counts as its first. A loopGap of 3 leaves 2 for
            // StepEmitter to count down, and the call after those finds kIdle and resumes.
            state.gapCountdown = static_cast<std::int16_t>(state.loopGap - 1);
            return TimelineStep::GapStarted;
        }
        return TimelineStep::Active;
    }
    state.flags &= static_cast<std::uint16_t>(~EmitterState::kReplay);
    return state.particles.Empty() ? TimelineStep::Ended : TimelineStep::Inactive;
}
} // namespace

bool ParticleEffectRuntime::Init(const ParticleSceneObject* newOwner, ParticleEffectData* data)
{
    owner = newOwner;
    effectData.Assign(data);
    step = 0;
    if (owner != nullptr)
    {
        Vector4 scale, translation;
        Matrix4 rotation;
        DecomposeMatrix(owner->GetLocalMatrix(), scale, rotation, translation);
        // Both scales take the x component alone. Without an owner they keep their earlier values.
        spatialScale = particleScale = scale.x;
    }

    // Without a definition the runtime is left with no emitter.
    static const std::vector<RefHolder<EmitterEntry>> kNoEntries;
    const std::vector<RefHolder<EmitterEntry>>& entries = effectData ? effectData->entries : kNoEntries;
    std::size_t needed = 0;
    for (const auto& entry : entries)
        if (entry->IsPlayable())
        {
            const ParticleEmitterData& emitter = *effectData->emitters[static_cast<std::size_t>(entry->emitterIndex)];
            needed += IsLocatorFanned(emitter) ? emitter.locatorNames.size() : 1;
        }

    // Drawn before the states are filled, since they draw from the same generator; another order
    // would change the whole effect for a given randomState.
    instanceRandom = static_cast<std::int16_t>(NextRandom());
    // Assumed at first and cleared below by the first emitter that does not stop on request. With
    // no emitters it stays set.
    flags |= kAllStoppable;
    carriedValue = 0.0f;
    carriedIndex = -1;
    heightOffsets[0] = heightOffsets[1] = 0.0f;

    std::vector<std::int16_t> peaks;
    peaks.reserve(emitters.size());
    for (EmitterState* state : emitters)
    {
        peaks.push_back(state->peakCount);
        delete state;
    }
    emitters.clear();
    emitters.reserve(needed);

    for (std::size_t entryIndex = 0; entryIndex < entries.size(); ++entryIndex)
    {
        const EmitterEntry& entry = *entries[entryIndex];
        if (!entry.IsPlayable())
            continue;
        const ParticleEmitterData& emitter = *effectData->emitters[static_cast<std::size_t>(entry.emitterIndex)];
        const std::size_t slots = IsLocatorFanned(emitter) ? emitter.locatorNames.size() : 1;
        for (std::size_t slot = 0; slot < slots; ++slot)
        {
            auto* state = new EmitterState;
            if (state == nullptr)
                continue;
            emitters.push_back(state);
            InitEmitterState(*state, static_cast<std::int32_t>(entryIndex), nullptr, 0,
                             static_cast<std::int32_t>(slot));
            // Counts only the states that were really made, so a failed allocation moves later
            // ones to a lower position. States beyond the old number keep the peak they were
            // initialised with.
            const std::size_t position = emitters.size() - 1;
            if (position < peaks.size())
                state->peakCount = peaks[position];
            if ((state->flags & EmitterState::kStopsOnRequest) == 0)
                flags &= static_cast<std::uint16_t>(~kAllStoppable);
        }
    }
    return true;
}

bool ParticleEffectRuntime::Step(std::int32_t mode)
{
    // The order of these tests decides which flag wins when several are set: frozen first, then
    // particles only, then explicit emitters only. None of these early returns advances the step
    // counter, so emitters waiting for their startFrame wait longer.
    if ((flags & kFrozen) != 0)
        return true;
    if ((flags & kParticlesOnly) != 0)
        return UpdateParticlesOnly();
    if ((flags & kExplicitEmittersOnly) != 0)
    {
        UpdateParticlesOnly();
        for (std::size_t i = 0; i < emitters.size();)
        {
            if ((emitters[i]->flags & EmitterState::kStartedExplicitly) != 0 && !StepEmitter(i, mode))
                DeleteEmitter(i);
            else
                ++i;
        }
        return true;
    }
    if ((flags & kEmissionStopped) != 0 && (flags & kAllStoppable) != 0)
    {
        UpdateParticlesOnly();
        return true;
    }

    bool alive = false;
    bool allFreezable = true;
    for (std::size_t i = 0; i < emitters.size();)
    {
        EmitterState& state = *emitters[i];
        // A freezable emitter that has particles is left entirely alone, so its particles stand
        // still; until it has some, it is stepped like the others.
        if ((state.flags & EmitterState::kFreezable) != 0 && !state.particles.Empty())
        {
            alive = true;
            ++i;
            continue;
        }
        allFreezable = false;
        const bool stopped =
            (flags & kEmissionStopped) != 0 && (state.flags & EmitterState::kStopsOnRequest) != 0;
        // An emitter that is not yet due, or is held by a stop, still ages its particles and keeps
        // the effect alive even when it has none, because it may emit later.
        if (state.startFrame > step || stopped)
        {
            CullParticles(state);
            alive = true;
        }
        else if (StepEmitter(i, mode))
        {
            alive = true;
        }
        else if ((emitters[i]->flags & EmitterState::kStartedExplicitly) != 0)
        {
            // The next emitter slides into this index, so i must not advance. Other ended emitters
            // stay in the vector and simply no longer count as alive.
            DeleteEmitter(i);
            continue;
        }
        ++i;
    }
    // Every emitter was skipped as freezable, so later steps can return at once. The test of alive
    // keeps an effect without emitters from freezing, which would make it report true from then
    // on.
    if (allFreezable && alive)
        flags |= kFrozen;
    ++step;
    return alive;
}

bool ParticleEffectRuntime::UpdateParticlesOnly()
{
    // An effect that only waits for explicit emitters or for emission to resume counts as alive
    // even without particles.
    bool result = (flags & (kExplicitEmittersOnly | kEmissionStopped)) != 0;
    for (EmitterState* state : emitters)
    {
        if (state->startFrame > step)
        {
            // CullParticles has to stay on the left: behind a true operand it would be skipped and
            // the particles would not age.
            if (CullParticles(*state) || (flags & kParticlesOnly) == 0)
                result = true;
        }
        else if (CullParticles(*state))
        {
            result = true;
        }
    }
    return result;
}

bool ParticleEffectRuntime::CullParticles(EmitterState& state)
{
    // Worked out once for the emitter and handed to each particle's step.
    const ParticleMotion motion = ParticleMotion::Of(state.particleDef);
    // Only the newest particle of a replaying emitter is placed anew in its
    // step.
    if (motion.IsBallistic() && (state.flags & EmitterState::kReplay) == 0)
        motion.CullBallistic(state);
    else
        state.StepParticles([&](Particle& particle) { return StepParticle(state, particle, motion); });
    return !state.particles.Empty();
}

bool ParticleEffectRuntime::StepEmitter(std::size_t index, std::int32_t mode)
{
    bool active = true;
    // During a gap neither timeline moves and nothing is emitted, but active stays true and the
    // particles below still age.
    if (emitters[index]->gapCountdown > 0)
    {
        --emitters[index]->gapCountdown;
    }
    else
    {
        EmitterState& state = *emitters[index];
        switch (AdvanceTimeline(state))
        {
        case TimelineStep::GapStarted:
            return true;
        case TimelineStep::Ended:
            return false;
        case TimelineStep::Inactive:
            active = false;
            break;
        case TimelineStep::Active:
            break;
        }

        bool first = false;
        bool placed = false;
        if ((state.flags & EmitterState::kJustStarted) != 0)
        {
            state.flags &= static_cast<std::uint16_t>(~EmitterState::kJustStarted);
            first = true;
            // Explicitly started emitters keep the place they were given. For both sorts, first
            // tells MoveEmitter that key 0 is a beginning and not a wrap.
            if ((state.flags & EmitterState::kStartedExplicitly) == 0)
            {
                PlaceOnFirstStep(state);
                placed = true;
            }
        }
        if (placed || active)
            MoveEmitter(state, first);
        if (active)
            Emit(index, mode);
    }

    // Emission may have grown the vector.
    EmitterState& state = *emitters[index];
    CullParticles(state);
    // The particles are looked at after ageing, so an emitter whose last particle dies in this
    // step, with no run left, ends now and not one step later.
    return active || state.runsPlayed < state.loopCount || !state.particles.Empty();
}

// Sets the base that MoveEmitter adds its offsets to. An offset flagged as fixed is instead read
// once here, at key 0, and MoveEmitter then leaves that world value alone. Only attachKind 1 takes
// its base from GetEmitterOrigin; for the others this writes just the fixed values.
void ParticleEffectRuntime::PlaceOnFirstStep(EmitterState& state)
{
    const ParticleEmitterData& emitter = *state.emitter;
    const bool positionFixed = (emitter.spawnFlags & kOffsetWorldPosition) != 0;
    const bool anglesFixed = (emitter.spawnFlags & kOffsetWorldAngles) != 0;
    float offset[3];
    float turns[3];
    if (emitter.attachKind != 1)
    {
        if (positionFixed)
        {
            PairTriple(state, 0, 0, offset);
            for (std::size_t axis = 0; axis < 3; ++axis)
                state.worldPosition[axis] = spatialScale * offset[axis];
        }
        if (anglesFixed)
            PairTriple(state, 3, 0, state.worldAngles);
        return;
    }

    Vector4 position;
    std::uint8_t bytes[3];
    GetEmitterOrigin(state, position, bytes);
    state.localPosition[0] = state.worldPosition[0] = position.x;
    state.localPosition[1] = state.worldPosition[1] = position.y;
    const bool onGround = emitter.emitterOnGround;
    const bool lift = emitter.emitterLift;
    if (onGround && !lift)
    {
        state.localPosition[2] = state.worldPosition[2] = kParticleGroundHeight;
    }
    else if (onGround)
    {
        state.worldPosition[2] = kParticleGroundHeight;
        state.localPosition[2] = 0.0f;
    }
    else
    {
        state.worldPosition[2] = position.z;
        // With lift the local height is kept relative to the ground, because MoveEmitter adds the
        // ground height back. If the ground were at 10, an origin at 50 would be stored as 40 and
        // come out as 50 plus the offset.
        state.localPosition[2] = lift ? position.z - kParticleGroundHeight : position.z;
    }
    for (std::size_t axis = 0; axis < 3; ++axis)
        state.localAngles[axis] = state.worldAngles[axis] = bytes[axis];

    if (!state.matrix)
        state.matrix = std::make_unique<Matrix4>(IdentityMatrix());
    if (owner != nullptr)
    {
        *state.matrix = owner->GetWorldMatrix();
        // The last row would carry the owner's position, which must not enter offsets that are
        // only to be turned; the base position was already taken above.
        state.matrix->rows[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    else
    {
        BuildRotation256(*state.matrix, bytes[0], bytes[1], bytes[2]);
    }

    if (positionFixed)
    {
        PairTriple(state, 0, 0, offset);
        for (float& value : offset)
            value *= spatialScale;
        RotateComponents(*state.matrix, offset[0], offset[1], offset[2]);
        state.worldPosition[0] = state.localPosition[0] + offset[0];
        state.worldPosition[1] = state.localPosition[1] + offset[1];
        state.worldPosition[2] = state.localPosition[2] + offset[2] + (lift ? kParticleGroundHeight : 0.0f);
        if (onGround && !lift)
        {
            state.localPosition[2] = kParticleGroundHeight;
            state.worldPosition[2] = offset[2] + kParticleGroundHeight;
        }
    }
    if (anglesFixed)
    {
        PairTriple(state, 3, 0, turns);
        for (std::size_t axis = 0; axis < 3; ++axis)
            state.worldAngles[axis] = state.localAngles[axis] + turns[axis];
    }
}

void ParticleEffectRuntime::MoveEmitter(EmitterState& state, bool first)
{
    const ParticleEmitterData& emitter = *state.emitter;
    const std::int32_t key = state.frame2;
    // A new cycle of the second timeline carries the distance of the last
    // one into the local values.
    const bool newCycle = key == 0 && !first;
    float atPeriod[3], atStart[3], now[3];
    if ((emitter.spawnFlags & kOffsetWorldPosition) == 0)
    {
        if (newCycle)
        {
            PairTriple(state, 0, state.period, atPeriod);
            PairTriple(state, 0, 0, atStart);
            float delta[3] = {};
            for (std::size_t axis = 0; axis < 3; ++axis)
                if ((emitter.spawnFlags & (kLockAxisX << axis)) == 0)
                    delta[axis] = spatialScale * atPeriod[axis] - atStart[axis];
            if (state.matrix)
                RotateComponents(*state.matrix, delta[0], delta[1], delta[2]);
            for (std::size_t axis = 0; axis < 3; ++axis)
                state.localPosition[axis] += delta[axis];
        }
        PairTriple(state, 0, key, now);
        for (float& value : now)
            value *= spatialScale;
        if (state.matrix)
            RotateComponents(*state.matrix, now[0], now[1], now[2]);
        for (std::size_t axis = 0; axis < 3; ++axis)
            state.worldPosition[axis] = state.localPosition[axis] + now[axis];
        if (emitter.emitterLift)
            state.worldPosition[2] += kParticleGroundHeight;
    }
    if ((emitter.spawnFlags & kOffsetWorldAngles) == 0)
    {
        if (newCycle)
        {
            PairTriple(state, 3, state.period, atPeriod);
            PairTriple(state, 3, 0, atStart);
            for (std::size_t axis = 0; axis < 3; ++axis)
                state.localAngles[axis] += atPeriod[axis] - atStart[axis];
        }
        PairTriple(state, 3, key, now);
        for (std::size_t axis = 0; axis < 3; ++axis)
            state.worldAngles[axis] = state.localAngles[axis] + now[axis];
    }
}

void ParticleEffectRuntime::Emit(std::size_t index, std::int32_t mode)
{
    {
        EmitterState& state = *emitters[index];
        // Fractions are saved up between steps. At 0.4 particles a step the remainder goes 0.4,
        // 0.8, 1.2; the third step emits one and keeps 0.2.
        if (mode != 0)
            state.emissionRemainder += state.rateScale * state.EmissionCount(state.frame);
        if (state.emissionRemainder < 1.0f)
            return;
    }
    // A count that is no number or beyond int32 gives the x86 answer, which
    // emits nothing; more than an emitter can hold are never tried in one
    // step.
    const std::int32_t count =
        std::min(TruncToInt32(emitters[index]->emissionRemainder), EmitterState::kMostParticles);
    emitters[index]->emissionRemainder -= static_cast<float>(count);
    // With kReplay set, the newest particle was already made ahead by SpawnTrailAhead and uses up
    // one emission: a count of 3 releases it and spawns two more. Clearing the flag stops it from
    // being placed anew, and the next one ahead is made after the loop.
    for (std::int32_t n = 0; n < count; ++n)
    {
        EmitterState& state = *emitters[index];
        if ((state.flags & EmitterState::kChildrenOnly) != 0)
            SpawnChildEmitters(index);
        else if (!state.particles.Empty() && (state.flags & EmitterState::kReplay) != 0)
            state.flags &= static_cast<std::uint16_t>(~EmitterState::kReplay);
        else
            SpawnParticle(state);
    }
    EmitterState& state = *emitters[index];
    if ((state.flags & EmitterState::kChildrenOnly) == 0 && state.particleDef != nullptr &&
        state.particleDef->particleType == kTrailParticles)
        SpawnTrailAhead(state);
}

bool ParticleEffectRuntime::SpawnChildEmitters(std::size_t index)
{
    const ParticleEffectData& data = *effectData;
    const EmitterState& parentState = *emitters[index];
    const std::int32_t parentEntry = parentState.entryIndex;
    std::vector<std::int32_t> children;
    for (const String& childName : parentState.entry->childNames)
        if (const std::int32_t child = data.FindChildEntry(parentEntry, childName);
            child >= 0 && ChildEntryFitsItsLists(data, child))
            children.push_back(child);
    // Leaving before the draw keeps the parent's random sequence unchanged when there is nothing
    // to start.
    if (children.empty())
        return false;

    // One draw serves all children of this emission, so they share the same parent random.
    const std::int32_t parentRandom = emitters[index]->NextRandom();
    emitters.reserve(emitters.size() + children.size());
    for (const std::int32_t child : children)
    {
        auto* state = new EmitterState;
        if (state == nullptr)
            continue;
        EmitterState& parent = *emitters[index];
        // This index is not checked here; ChildEntryFitsItsLists kept out children for which it
        // would be out of range.
        const ParticleEmitterData& emitter =
            *data.emitters[static_cast<std::size_t>(data.entries[static_cast<std::size_t>(child)]->emitterIndex)];
        std::int32_t slot = 0;
        if (IsLocatorFanned(emitter))
        {
            const auto names = static_cast<std::int32_t>(emitter.locatorNames.size());
            // Children with different numbers of names share the cursor, so it is reduced before
            // use. With the cursor at 2, a child with three names gets slot 2 and leaves 0; one
            // with two names would get slot 0 and leave 1.
            slot = parent.locatorCursor % names;
            parent.locatorCursor = static_cast<std::int16_t>((parent.locatorCursor + 1) % names);
        }
        emitters.push_back(state);
        InitEmitterState(*state, child, &parent, parentRandom, slot);
        PlaceChildEmitter(*state, parent);
    }
    return true;
}

// A trail's newest particle stretches to where the next emission will be.
void ParticleEffectRuntime::SpawnTrailAhead(EmitterState& state)
{
    std::int32_t distance = 0;
    // Looks from the next frame to the end of this run, then from frame 0 of the following run,
    // and adds the two distances. When no further emission is found, no particle is made ahead.
    if (!state.WillEmit(state.frame + 1, distance))
    {
        std::int32_t nextRun = 0;
        if (state.runsPlayed >= state.loopCount || !state.WillEmit(0, nextRun))
            return;
        distance += nextRun;
    }
    // SpawnParticle also returns true when it made no particle, so the list is tested before Back
    // is used.
    if (SpawnParticle(state) && !state.particles.Empty())
    {
        state.flags |= EmitterState::kReplay;
        state.particles.Back().nextEmissionSteps = static_cast<std::int16_t>(distance);
    }
}

void ParticleEffectRuntime::SetEmissionStopped(bool stop, bool seekFlagged)
{
    if (stop)
        flags |= kEmissionStopped;
    else
        flags &= static_cast<std::uint16_t>(~kEmissionStopped);
    // Applies when stopping and when resuming alike: emitters that stop on request have their
    // timelines set to step 0, the others go on.
    if (seekFlagged)
        Seek(0, true, false);
}

// Later emitters move down by one and keep their order, so a loop that deletes must look at the
// same index again.
void ParticleEffectRuntime::DeleteEmitter(std::size_t index)
{
    delete emitters[index];
    emitters.erase(emitters.begin() + static_cast<std::ptrdiff_t>(index));
}
