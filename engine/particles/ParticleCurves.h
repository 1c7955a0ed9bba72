#pragma once

#include "particles/ParticleCurve.h"

#include <cstdint>

// The fraction of a 15-bit random value that scales a pair's range curve:
// r x 3.051944e-05, so 32767 gives slightly more than 1.
float CurveRandomFraction(std::int32_t random);

// A curve at a key: its constant, else the sample there. Keys past the
// table give its last sample and an empty table gives 0, so a table
// shorter than the timeline never reads outside itself.
float CurveValueAt(const ParticleCurve& curve, std::int32_t key);
// Base + fraction x range, or the base alone for a fixed pair.
float SampleCurvePair(const ParticleCurve& base, const ParticleCurve& range, bool fixed, std::int32_t key,
                      std::int32_t random);
// The emission pair: a constant curve is a single burst at key 0 and 0 at
// every other key.
float SampleEmissionPair(const ParticleCurve& base, const ParticleCurve& range, bool fixed, std::int32_t key,
                         std::int32_t random);

// The sample table stretched over length steps, read at step with linear
// interpolation; step at or past length gives the last sample.
float EvaluateParticleCurve(const ParticleCurve& curve, std::int32_t step, std::int32_t length);
float EvaluateParticleCurvePair(const ParticleCurve& base, const ParticleCurve& range, bool fixed,
                                std::int32_t step, std::int32_t length, std::int32_t random);

// Every sample and the constant times factor.
void ScaleParticleCurve(ParticleCurve& curve, float factor);
