/*
 * Turns the number of drawn particles into a level that thins later drawing, and separately keeps
 * the strongest pulse that emitters offer near the camera. CountDrawnParticles fills the counters,
 * UpdateParticleLoadLevel reads and clears them, and ShouldDrawParticle applies the level, so
 * thinning follows the counts of an earlier round. Pulse offers compete by weight until
 * ResetFramePulse clears the winner. Both halves keep their data in the shared ParticleState.
 */
#include "particles/ParticleLoadLevel.h"

#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleState.h"
#include "particles/ParticleSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr std::int32_t kLoadLevels = 10;
constexpr std::int32_t kLoadLeastBudget = 10;
// Percent of the budget at which levels 1 to 9 begin. Level n starts at 1000 / (11 - n), cut to a
// whole number, so level 4 starts at 1000 / 7 = 142; its row in kLoadThinning then draws 10 - 4 =
// 6 of ten particles.
constexpr std::int32_t kLoadLevelThresholds[kLoadLevels - 1] = {100, 111, 125, 142, 166, 200, 250, 333, 500};
// A one-level move needs more frames than this of the last 30 behind it.
constexpr std::int32_t kLoadStepFrames = 20;
// Emitters with fewer live particles are never thinned.
constexpr std::int16_t kLoadThinnedFrom = 5;
// 1 draws the particle whose sequence mod 10 is the column.
constexpr std::uint8_t kLoadThinning[kLoadLevels][10] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 0, 1, 1, 0, 1, 1, 1}, {0, 1, 1, 0, 1, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 1, 1, 0, 1, 1, 0},
    {0, 0, 1, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
    {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}};

constexpr float kPulseNear = 5.0f;
constexpr float kPulseFar = 10.0f;

std::int32_t LoadLevelOf(std::int32_t drawn, const ParticleState& state)
{
    if (!state.loadAdaptation || drawn < state.particleBudget)
        return 0;
    // The product is 64 bits wide so that a large count cannot overflow, and the divisor is kept
    // off zero. With 300 drawn against a budget of 200 this is 150, which reaches 100, 111, 125
    // and 142 and so gives level 4.
    const std::int64_t percent = std::int64_t{drawn} * 100 / std::max(state.particleBudget, 1);
    std::int32_t level = 0;
    for (const std::int32_t threshold : kLoadLevelThresholds)
        level += percent >= threshold ? 1 : 0;
    return level;
}

// True before the emitter's start step, and after emission was stopped if the emitter obeys that
// request.
bool IsPulseEmitterHeld(const ParticleEffectRuntime& runtime, const EmitterState& state)
{
    if (state.startFrame > runtime.step)
        return true;
    return (runtime.flags & ParticleEffectRuntime::kEmissionStopped) != 0 &&
           (state.flags & EmitterState::kStopsOnRequest) != 0;
}
} // namespace

void UpdateParticleLoadLevel()
{
    ParticleState& state = GetParticleState();
    const std::int32_t level = LoadLevelOf(state.drawnOwnedParticles, state);
    // Shifts the history by one, last entry first because the ranges overlap. Index 0 becomes free
    // for the newest level and the oldest drops out.
    std::copy_backward(state.loadHistory, state.loadHistory + ParticleState::kLoadHistoryFrames - 1,
                       state.loadHistory + ParticleState::kLoadHistoryFrames);
    state.loadHistory[0] = level;
    state.drawnOwnedParticles = 0;
    state.drawnUnownedParticles = 0;
    state.drawnOtherParticles = 0;
    if (level == state.loadLevel)
        return;
    if (std::abs(level - state.loadLevel) > 1)
    {
        state.loadLevel = level;
        return;
    }
    const bool rising = level > state.loadLevel;
    // Levels beyond the new one support the move as well: for a rise from 2 to 3, past frames at 3
    // and at 5 both count. The current frame is already in the history, so a steady change is
    // taken over on its 21st frame.
    const auto supports = [level, rising](std::int32_t past) { return rising ? past >= level : past <= level; };
    const auto count = std::count_if(state.loadHistory, state.loadHistory + ParticleState::kLoadHistoryFrames, supports);
    if (count > kLoadStepFrames)
        state.loadLevel = level;
}

bool ShouldDrawParticle(const ParticleEffectRuntime& runtime, const EmitterState& state, const Particle& particle)
{
    const std::int32_t level = GetParticleState().loadLevel;
    // Effects without an owner are drawn in full, which matches the level being computed from
    // owned particles alone.
    if (level == 0 || state.liveCount < kLoadThinnedFrom || runtime.owner == nullptr)
        return true;
    // A sequence wraps below zero after 32767 particles of one emitter.
    const std::int32_t column = (particle.sequence % 10 + 10) % 10;
    // Sequence -7 leaves remainder -7, and adding 10 gives column 3. The rows are nested: a column
    // skipped at one level is skipped at every higher one, so a rising level never brings a hidden
    // particle back.
    return kLoadThinning[level][column] != 0;
}

// While adaptation is off, updates still run the history but record level 0.
void SetParticleLoadAdaptation(bool enabled)
{
    ParticleState& state = GetParticleState();
    state.loadAdaptation = enabled;
    if (!enabled)
        state.loadLevel = 0;
}

// The budget and the adaptation switch keep their values.
void ResetParticleLoadLevel()
{
    ParticleState& state = GetParticleState();
    std::fill(std::begin(state.loadHistory), std::end(state.loadHistory), 0);
    state.loadLevel = 0;
    state.drawnOwnedParticles = 0;
    state.drawnUnownedParticles = 0;
    state.drawnOtherParticles = 0;
}

std::int32_t GetParticleLoadLevel()
{
    return GetParticleState().loadLevel;
}

std::int32_t GetDrawnOwnedParticles()
{
    return GetParticleState().drawnOwnedParticles;
}

std::int32_t GetDrawnUnownedParticles()
{
    return GetParticleState().drawnUnownedParticles;
}

std::int32_t GetDrawnOtherParticles()
{
    return GetParticleState().drawnOtherParticles;
}

void CountDrawnParticles(const ParticleEffectRuntime& runtime, std::int32_t count)
{
    ParticleState& state = GetParticleState();
    (runtime.owner != nullptr ? state.drawnOwnedParticles : state.drawnUnownedParticles) += count;
}

void SetParticleBudget(std::int32_t count)
{
    GetParticleState().particleBudget = std::max(count, kLoadLeastBudget);
}

void OfferFramePulse(const ParticleEffectRuntime& runtime, const EmitterState& state, float x, float y, float z)
{
    ParticleState& global = GetParticleState();
    // The negated comparison also turns away a strength that is NaN.
    if (state.emitter == nullptr || !(state.emitter->pulseStrength > 0.0f) || !global.pulseEnabled)
        return;
    const float strength = state.emitter->pulseStrength;
    const float seconds = state.emitter->pulseSeconds;
    std::int32_t frames = state.duration;
    std::int32_t elapsed = 0;
    float offered = strength;
    // A pulse length of 0 offers full strength whenever the emitter is not held, with the
    // emitter's duration as its frames and 0 elapsed.
    if (seconds == 0.0f)
    {
        if (IsPulseEmitterHeld(runtime, state))
            return;
    }
    else
    {
        frames = FramesFromSeconds(seconds);
        // Rejecting frames <= 0 here also protects the division by frames below.
        if (frames <= 0 || state.frame >= frames || IsPulseEmitterHeld(runtime, state))
            return;
        const bool inRun = state.frame < state.duration || state.runsPlayed < state.loopCount;
        elapsed = inRun ? state.frame
                        : runtime.step + state.frame - (state.loopCount + 1) * state.duration - state.startFrame;
        if (elapsed >= frames)
            return;
        // Fades in a straight line: strength 4 with 5 of 20 frames elapsed offers 15 * 4 / 20 = 3.
        offered = static_cast<float>(frames - elapsed) * strength / static_cast<float>(frames);
    }
    const float* camera = global.cameraPosition;
    const float distance = ApproxDistance3(std::fabs(x - camera[0]), std::fabs(y - camera[1]), std::fabs(z - camera[2]));
    if (distance >= kPulseFar)
        return;
    // Full up to distance 5, then falling evenly to nothing at 10: an offer of 3 at distance 8
    // weighs 2 * 3 / 5 = 1.2.
    const float weight =
        distance <= kPulseNear ? offered : (kPulseFar - distance) * offered / std::max(1.0f, kPulseFar - kPulseNear);
    // An equal weight passes, so the later of two tied offers is kept.
    if (weight < global.pulseWeight)
        return;
    // The strength is stored without fade or distance; only the weight includes them.
    global.pulseStrength = strength;
    global.pulseFrames = frames;
    global.pulseElapsed = elapsed;
    global.pulseWeight = weight;
}

void GetFramePulse(float& strength, std::int32_t& frames, std::int32_t& elapsed)
{
    const ParticleState& state = GetParticleState();
    strength = state.pulseStrength;
    frames = state.pulseFrames;
    elapsed = state.pulseElapsed;
}

float GetFramePulseWeight()
{
    return GetParticleState().pulseWeight;
}

void SetFramePulseEnabled(bool enabled)
{
    GetParticleState().pulseEnabled = enabled;
}

// The weight must drop to 0 here, or an old strong pulse would go on beating new, weaker offers.
void ResetFramePulse()
{
    ParticleState& state = GetParticleState();
    state.pulseStrength = 0.0f;
    state.pulseFrames = 0;
    state.pulseElapsed = 0;
    state.pulseWeight = 0.0f;
}

// Avoids a square root. For 3, 4 and 12 it gives 12 + 2 + 0.75 = 14.75 where the true distance is
// 13; it never falls below the true value, so pulses end slightly inside their nominal radius.
float ApproxDistance3(float a, float b, float c)
{
    float values[3] = {a, b, c};
    std::sort(values, values + 3);
    return values[2] + 0.5f * values[1] + 0.25f * values[0];
}
