#pragma once

#include <cstdint>

// Particle time runs in simulation steps: 30 a second, or twice that while
// the doubled switch is on. Everything here computes in float as written,
// so that step counts come out the same everywhere (0.05 s is 1 step only
// in single precision).
float GetStepRate();
float GetBaseStepRate();
float GetRequestedStepRate();
bool IsStepRateDoubled();
// Requested and base rate become rate; the effective one rate or 2 x rate.
void SetStepRate(float rate, bool doubled);

// seconds x effective rate, truncated toward zero, plus 1 when the fraction
// left is greater than 0.5.
std::int32_t FramesFromSeconds(float seconds);
// A duration kept in both units: the steps.
std::int32_t FramesFromPair(float seconds, std::int32_t frames);
