/*
 * Reads and sets the step rates held in ParticleState and converts seconds into steps at the
 * effective rate.
 */
#include "particles/ParticleSteps.h"

#include "particles/ParticleState.h"

#include "core/TruncToInt32.h"

float GetStepRate()
{
    return GetParticleState().stepRate;
}

float GetBaseStepRate()
{
    return GetParticleState().baseStepRate;
}

float GetRequestedStepRate()
{
    return GetParticleState().requestedStepRate;
}

bool IsStepRateDoubled()
{
    return GetParticleState().stepRateDoubled;
}

void SetStepRate(float rate, bool doubled)
{
    ParticleState& state = GetParticleState();
    state.requestedStepRate = rate;
    state.baseStepRate = rate;
    state.stepRateDoubled = doubled;
    state.stepRate = doubled ? rate * 2.0f : rate;
}

std::int32_t FramesFromSeconds(float seconds)
{
    const float steps = seconds * GetStepRate();
    const std::int32_t whole = TruncToInt32(steps);
    const float fraction = steps - static_cast<float>(whole);
    // At rate 30, 0.12 s is 3.6 and gives 4, while 0.25 s is exactly 7.5 and stays 7. Negative
    // durations have no positive fraction, so they are only truncated.
    return fraction > 0.5f ? whole + 1 : whole;
}

std::int32_t FramesFromPair(float, std::int32_t frames)
{
    return frames;
}
