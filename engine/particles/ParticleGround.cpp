#include "particles/ParticleGround.h"

#include "particles/ParticleEmitterData.h"

float ParticleGroundHeight(float, float)
{
    return kParticleGroundHeight;
}

float StartedEmitterZ(const ParticleEmitterData& emitter, float& localZ, float offsetZ)
{
    if (emitter.emitterLift)
        return localZ + kParticleGroundHeight + offsetZ;
    if (emitter.emitterOnGround)
    {
        localZ = kParticleGroundHeight;
        return kParticleGroundHeight + offsetZ;
    }
    return localZ + offsetZ;
}
