/*
 * Answers ground queries with one constant height and an upward normal, and places started
 * emitters against that ground.
 */
#include "particles/ParticleGround.h"

#include "particles/ParticleEmitterData.h"

float ParticleGroundHeight(float, float)
{
    return kParticleGroundHeight;
}

float ParticleGroundHeight(const Vector4& point)
{
    return ParticleGroundHeight(point.x, point.y);
}

float ParticleGroundHeight(float x, float y, Vector4& normal)
{
    normal = {0.0f, 0.0f, 1.0f, 0.0f};
    return ParticleGroundHeight(x, y);
}

// With localZ 2 and offsetZ 0.5, lift gives 2.6, ground gives 0.6 and neither gives 2.5. Lift wins
// when both are set.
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
