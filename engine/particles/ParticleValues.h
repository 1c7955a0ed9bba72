#pragma once

#include "particles/EmitterState.h"
#include "particles/Particle.h"

#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>

class ModelEmitterData;
class ParticleEmitterData;

// Emitter pair k at the given emitter frame, combined with random r.
float EmitterValue(const ParticleEmitterData& emitter, std::size_t pair, std::int32_t frame, std::int32_t random);
// The same with its random drawn from seed, only when the pair has a range.
float DrawEmitterValue(EmitterState& state, std::size_t pair, std::int32_t frame);
// Pairs first .. first + count - 1 at frame, into values: one draw shared
// by all, or one each with separate; none when every pair is fixed.
void DrawEmitterValues(EmitterState& state, std::size_t first, std::size_t count, bool separate, std::int32_t frame,
                       float* values);
// Three randoms from seed: one each with separate, else one for all three.
void DrawTriple(EmitterState& state, bool separate, std::int16_t* randoms);
// Particle pair k at the particle's age over its life, with its random r.
float ParticleValue(const ModelEmitterData& definition, const Particle& particle, std::size_t pair,
                    std::size_t random);
// The particle's offset along its position curves (pairs 0-2, randoms
// r0-r2), scaled by its speed; w 1.
Vector4 ParticleCurveOffset(const ModelEmitterData& definition, const Particle& particle);
