/*
 * Looks up the values of curve pairs for emitters and particles, together with the random that
 * each lookup is combined with. Emitter values draw theirs from the state's generator during the
 * call, while a particle carries its own, picked by index. Each draw moves the generator on, so a
 * change in the number or order of draws also changes later values.
 */
#include "particles/ParticleValues.h"

#include "particles/ModelEmitterData.h"
#include "particles/ParticleCurves.h"
#include "particles/ParticleEmitterData.h"

float EmitterValue(const ParticleEmitterData& emitter, std::size_t pair, std::int32_t frame, std::int32_t random)
{
    const auto& set = emitter.curves;
    // Pair k is made of curves 2k and 2k + 1: pair 3 reads curves 6 and 7 with fixed flag 3.
    return SampleCurvePair(set.curves[2 * pair], set.curves[2 * pair + 1], set.fixedPairs[pair], frame, random);
}

float DrawEmitterValue(EmitterState& state, std::size_t pair, std::int32_t frame)
{
    const std::int32_t random = state.emitter->curves.fixedPairs[pair] ? 0 : state.NextRandom();
    return EmitterValue(*state.emitter, pair, frame, random);
}

void DrawEmitterValues(EmitterState& state, std::size_t first, std::size_t count, bool separate, std::int32_t frame,
                       float* values)
{
    const auto& fixed = state.emitter->curves.fixedPairs;
    bool allFixed = true;
    for (std::size_t i = 0; i < count; ++i)
        allFixed = allFixed && fixed[first + i];
    std::int32_t random = allFixed ? 0 : state.NextRandom();
    for (std::size_t i = 0; i < count; ++i)
    {
        // The draw for the first pair was made before the loop. Once one pair has a range, the
        // fixed ones use up a draw too: three separate pairs then take three draws.
        if (i > 0 && separate && !allFixed)
            random = state.NextRandom();
        values[i] = EmitterValue(*state.emitter, first + i, frame, random);
    }
}

void DrawTriple(EmitterState& state, bool separate, std::int16_t* randoms)
{
    for (int i = 0; i < 3; ++i)
        randoms[i] = static_cast<std::int16_t>(i == 0 || separate ? state.NextRandom() : randoms[0]);
}

float ParticleValue(const ModelEmitterData& definition, const Particle& particle, std::size_t pair,
                    std::size_t random)
{
    const auto& set = definition.curves;
    return EvaluateParticleCurvePair(set.curves[2 * pair], set.curves[2 * pair + 1], set.fixedPairs[pair],
                                     particle.age, particle.life, particle.randoms[random]);
}

Vector4 ParticleCurveOffset(const ModelEmitterData& definition, const Particle& particle)
{
    Vector4 offset{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        // The axis is both the pair and the random index. A value of 2 at speed 1.5 gives 3.
        float value = ParticleValue(definition, particle, axis, axis);
        if (particle.speed != 1.0f)
            value *= particle.speed;
        (&offset.x)[axis] = value;
    }
    return offset;
}
