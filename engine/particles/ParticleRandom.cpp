#include "particles/ParticleRandom.h"

#include "particles/ParticleCurves.h"
#include "particles/ParticleState.h"

std::int32_t NextParticleRandom()
{
    return NextRandomFrom(GetParticleState().randomState);
}

float RandomFraction(std::int32_t draw)
{
    return CurveRandomFraction(draw);
}
