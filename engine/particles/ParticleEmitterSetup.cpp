/*
 * Puts the emitters of a playing effect into their starting state, ties them to locators and moves
 * them along their timelines. InitEmitterState takes flags, timing and loop count from the
 * effect's entry and the shared emitter definition, then draws the emitter's random numbers.
 * ResolveEmitterLocator needs the emitter and locator slot chosen there, and can be repeated later
 * for all emitters. Seek works out frames, gap and idle state directly from the stored start
 * frame, duration, period and gap, without playing the steps in between.
 */
#include "particles/BoxFaceTable.h"
#include "particles/EmitterState.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleSceneObject.h"
#include "particles/ParticleSteps.h"
#include "particles/ParticleValues.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
// Largest 16-bit loop count, used as the mark of an endless emitter.
constexpr std::int16_t kPlaysForEver = 0x7FFF;

// An index outside the list, such as -1, gives null. The pointer is borrowed: the list keeps the
// record alive.
template <typename Record>
const Record* RecordAt(const std::vector<RefHolder<Record>>& records, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < records.size() ? records[index].Get() : nullptr;
}

// n mod divisor; a divisor of 0 or less (a duration of -1 in the file)
// gives 0.
std::int32_t SafeModulo(std::int32_t n, std::int32_t divisor)
{
    return divisor > 0 ? n % divisor : 0;
}

// Clamps instead of wrapping: 40000 becomes 32767, not a negative frame.
std::int16_t ToInt16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}
} // namespace

// entryIndex must be a valid entry, and that entry must name an existing emitter, since both are
// used at once. A non-null parent marks the emitter as started explicitly and makes a fixed seed
// depend on parentRandom.
void ParticleEffectRuntime::InitEmitterState(EmitterState& state, std::int32_t entryIndex,
                                             const EmitterState* parent, std::int32_t parentRandom,
                                             std::int32_t locatorSlot)
{
    const EmitterEntry& entry = *effectData->entries[static_cast<std::size_t>(entryIndex)];
    state.flags = parent != nullptr ? EmitterState::kStartedExplicitly : 0;
    if (entry.entryFlag4)
        state.flags |= EmitterState::kCountedVisible;

    state.entryIndex = static_cast<std::int16_t>(entryIndex);
    state.entry = &entry;
    state.locatorCursor = 0;
    state.peakCount = 0;
    state.nextSequence = 0;
    state.emitterIndex = static_cast<std::int16_t>(entry.emitterIndex);
    state.emitter = RecordAt(effectData->emitters, entry.emitterIndex);
    const ParticleEmitterData& emitter = *state.emitter;
    // Such an entry has no particle definition, so code that reads particleDef must accept null,
    // as the sharedRandom choice below does.
    if (entry.childrenOnly)
    {
        state.flags |= EmitterState::kChildrenOnly;
        state.particleDefIndex = -1;
        state.particleDef = nullptr;
    }
    else
    {
        state.particleDefIndex = static_cast<std::int16_t>(entry.modelEmitterIndex);
        state.particleDef = RecordAt(effectData->modelEmitters, entry.modelEmitterIndex);
    }

    const auto names = static_cast<std::int32_t>(emitter.locatorNames.size());
    const bool locatorAttached = emitter.attachKind == 2 || emitter.attachKind == 3;
    // A slot outside the name list falls back to the first name: slot 5 of 3 names becomes 0.
    // Without a locator attachment or names the slot is -1.
    if (locatorAttached && names > 0)
        state.locatorSlot = static_cast<std::int16_t>(locatorSlot >= 0 && locatorSlot < names ? locatorSlot : 0);
    else
        state.locatorSlot = -1;
    ResolveEmitterLocator(state);

    if (emitter.fixedSeed)
    {
        // The sum is cut to 15 bits: seed 32760 with instanceRandom 10 gives 2. Equal inputs give
        // the same seed, so the emitter's draws can be repeated.
        std::int32_t word = (emitter.seed + (parent != nullptr ? parentRandom : instanceRandom)) & 0x7FFF;
        state.seed = NextRandomFrom(word);
    }
    else
    {
        state.seed = NextRandom();
    }
    // Taken before the draws below, so both seeds start equal.
    state.seed2 = state.seed;

    // Counted from the effect's current step: a delay of 20 frames at step 100 starts the emitter
    // at 120. The sum is made in 64 bits and then clamped.
    state.startFrame = ToInt16(std::int64_t{FramesFromSeconds(entry.startDelaySeconds)} + step);
    state.duration = ToInt16(emitter.lifeFrames);
    // A divisor of 0 must not reach the division. For 1 the frame count is copied, so that period
    // and duration are exactly equal, which the random start and Seek test for.
    if (emitter.periodDivisor == 0.0f || emitter.periodDivisor == 1.0f)
        state.period = ToInt16(emitter.lifeFrames);
    else
        state.period = ToInt16(FramesFromSeconds(emitter.lifeSeconds / emitter.periodDivisor));
    state.loopGap = ToInt16(FramesFromSeconds(entry.loopGapSeconds));
    // loopCount holds the repeats after the first run: a run count of 3 gives 2, and the light
    // code takes the emitter as over at the end of a run once runsPlayed has reached 2.
    if (entry.loopMode == 1)
    {
        // The run count is a 16-bit number.
        state.loopCount = static_cast<std::int16_t>(static_cast<std::int16_t>(entry.runCount) - 1);
    }
    else if (entry.LoopsForEver())
    {
        state.loopCount = kPlaysForEver;
        // Set on the whole effect: one endless emitter is enough.
        flags |= kEndless;
    }
    else
    {
        state.loopCount = 0;
    }

    // A freezable emitter emits nothing of its own; the shared definition
    // stays as it is, since other entries may use the same emitter.
    if (entry.entryFlag2)
    {
        state.flags |= EmitterState::kFreezable;
        flags |= kFrozen;
    }
    if (entry.entryFlag3)
        state.flags |= EmitterState::kStopsOnRequest;
    if (entry.keepParticlesOnStop)
        state.flags |= EmitterState::kKeepsParticlesOnStop;

    // The order of these draws matters: with a fixed seed, moving or adding one changes the
    // numbers all later slots receive. Slots 7 to 11 are also read for the light values.
    DrawTriple(state, emitter.separateRandom[0], &state.emitterRandoms[0]);
    DrawTriple(state, emitter.separateRandom[1], &state.emitterRandoms[3]);
    state.emitterRandoms[6] = static_cast<std::int16_t>(state.NextRandom());
    state.emitterRandoms[7] = static_cast<std::int16_t>(state.NextRandom());
    DrawTriple(state, emitter.separateRandom[2], &state.emitterRandoms[8]);
    state.emitterRandoms[11] = static_cast<std::int16_t>(state.NextRandom());

    // This draw does not go through the emitter state, unlike those above. Modes other than 2 and
    // entries without a particle definition get 0.
    state.sharedRandom = static_cast<std::int16_t>(
        state.particleDef != nullptr && state.particleDef->colourRandomMode == 2 ? NextRandom() : 0);

    state.matrix.reset();
    state.faceTable.reset();
    // Only box emitters need the table. It is built from the sizes at frame 0, which
    // faceTableFrame records; the sizes are made positive since a curve or the scale may be
    // negative.
    if (emitter.kind == 1)
    {
        float sizes[3];
        DrawEmitterValues(state, ParticleEmitterFields::kShapeSizePair, 3, emitter.separateRandom[3], 0, sizes);
        state.faceTable = std::make_unique<std::int16_t[]>(6);
        ComputeBoxFaceTable(state.faceTable.get(), std::fabs(sizes[0] * spatialScale),
                            std::fabs(sizes[1] * spatialScale), std::fabs(sizes[2] * spatialScale),
                            emitter.boxFaceMask);
        state.faceTableFrame = 0;
    }

    state.rateScale = 1.0f;
    std::fill(std::begin(state.localPosition), std::end(state.localPosition), 0.0f);
    std::fill(std::begin(state.localAngles), std::end(state.localAngles), 0.0f);
    std::fill(std::begin(state.worldPosition), std::end(state.worldPosition), 0.0f);
    std::fill(std::begin(state.worldAngles), std::end(state.worldAngles), 0.0f);
    state.runsPlayed = 0;

    state.frame = 0;
    state.frame2 = 0;
    // The draw is made even when the duration is not positive. Otherwise the frame falls within 0
    // to duration - 1, and the second timeline is moved in proportion: frame 30 of 100 with a
    // period of 50 gives frame2 15.
    if (entry.randomStart)
    {
        const std::int32_t draw = state.NextRandom();
        if (state.duration > 0)
        {
            state.frame = static_cast<std::int16_t>(draw % state.duration);
            state.frame2 = state.period == state.duration
                               ? state.frame
                               : ToInt16(std::int32_t{state.frame} * state.period / state.duration);
        }
    }
    if (state.frame == 0)
        state.flags |= EmitterState::kIdle;
    else
        state.flags &= ~EmitterState::kIdle;
    state.flags |= EmitterState::kJustStarted;
    state.gapCountdown = 0;
    // The state may have been in use before, so particles of its earlier run are dropped.
    state.DeleteParticles();
    state.emissionRemainder = 0.0f;
}

void ParticleEffectRuntime::ResolveEmitterLocator(EmitterState& state) const
{
    // Unbound first, so that each early return below leaves no locator from an earlier lookup.
    state.locatorId = -1;
    state.flags &= ~EmitterState::kCenterLocator;
    const ParticleEmitterData& emitter = *state.emitter;
    if (emitter.attachKind != 2 && emitter.attachKind != 3)
        return;
    if (state.locatorSlot < 0 || static_cast<std::size_t>(state.locatorSlot) >= emitter.locatorNames.size())
        return;
    const ParticleSceneObject* parent = owner != nullptr ? owner->GetParent() : nullptr;
    if (parent == nullptr || !parent->HasLocators())
        return;

    const String& name = emitter.locatorNames[static_cast<std::size_t>(state.locatorSlot)];
    // The name matches in any letter case but is looked up in capitals. The flag is set only once
    // the locator has been found.
    const bool center = strcasecmp(name.CStr(), "CENTER") == 0;
    const std::int32_t locator = parent->FindLocator(center ? String("CENTER") : name);
    if (locator < 0)
        return;
    state.locatorId = locator;
    if (center)
        state.flags |= EmitterState::kCenterLocator;
}

void ParticleEffectRuntime::ResolveAllLocators()
{
    for (EmitterState* state : emitters)
        ResolveEmitterLocator(*state);
}

// Moves emitters to the given effect step; with onlyFlagged just those that stop on request.
// Particles that the skipped frames would have emitted are not made.
void ParticleEffectRuntime::Seek(std::int32_t target, bool onlyFlagged, bool kill)
{
    for (EmitterState* state : emitters)
    {
        if (onlyFlagged && (state->flags & EmitterState::kStopsOnRequest) == 0)
            continue;
        // Frames since the emitter's own start; a target before the start counts as 0.
        const auto n = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t{target} - state->startFrame, 0, INT32_MAX));
        const std::int32_t duration = state->duration;
        const std::int32_t period = state->period;
        std::int32_t frame = 0;
        std::int32_t frame2 = 0;
        bool idle = false;
        std::int32_t countdown = 0;
        if (n == 0)
        {
            idle = true;
            state->flags |= EmitterState::kJustStarted;
        }
        else if (n <= duration)
        {
            frame = n;
            // The second timeline runs from 0 to period, so it repeats every period + 1 frames:
            // with a period of 50, frame 51 is 0 again.
            frame2 = SafeModulo(n, period + 1);
        }
        else if (state->loopGap > 0)
        {
            // One cycle is the run, frames 0 to duration, plus the gap. With duration 10 and gap 5
            // it is 16 frames: n = 29 gives m = 13, inside the gap with 2 frames left, while n =
            // 18 gives frame 2.
            const std::int32_t m = SafeModulo(n, state->loopGap + duration + 1);
            if (m > duration)
            {
                // Inside the gap: wait out what is left of it.
                idle = true;
                countdown = state->loopGap + duration - m;
            }
            else
            {
                frame = m;
                idle = m == 0;
            }
            frame2 = period == duration ? frame : SafeModulo(n, period + 1);
        }
        else
        {
            // Runs follow each other directly: with duration 10, n = 25 gives frame 3, and n = 11
            // gives 0, which counts as idle.
            frame2 = SafeModulo(n, period + 1);
            frame = SafeModulo(n, duration + 1);
            idle = frame == 0;
        }
        state->frame = static_cast<std::int16_t>(frame);
        state->frame2 = static_cast<std::int16_t>(frame2);
        state->gapCountdown = static_cast<std::int16_t>(countdown);
        if (idle)
            state->flags |= EmitterState::kIdle;
        else
            state->flags &= ~EmitterState::kIdle;
        state->flags &= ~EmitterState::kReplay;
        // Without kill the living particles stay and the sequence numbers carry on.
        if (kill)
        {
            state->emissionRemainder = 0.0f;
            state->nextSequence = 0;
            state->DeleteParticles();
        }
    }
    // The effect's step is shared by all emitters. A partial seek leaves it alone unless every
    // emitter can be stopped, since those passed over still measure their start against it.
    if (!onlyFlagged || (flags & kAllStoppable) != 0)
        step = std::max(target, 0);
}

void ParticleEffectRuntime::SeekFlagged(std::int32_t target)
{
    Seek(target, true, false);
}
