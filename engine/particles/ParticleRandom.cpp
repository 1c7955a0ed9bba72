/*
 * Hands draws to the curve code, so both share one conversion.
 */
#include "particles/ParticleRandom.h"

#include "particles/ParticleCurves.h"

float RandomFraction(std::int32_t draw)
{
    return CurveRandomFraction(draw);
}
