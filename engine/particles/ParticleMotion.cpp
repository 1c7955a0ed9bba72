#include "particles/ParticleMotion.h"

#include "particles/ModelEmitterData.h"
#include "particles/ParticleAnimation.h"
#include "particles/ParticleState.h"
#include "particles/ParticleSteps.h"

namespace
{
constexpr std::int32_t kMotionEffectSpace = 1;
} // namespace

ParticleMotion ParticleMotion::Of(const ModelEmitterData* definition)
{
    ParticleMotion motion;
    if (definition == nullptr)
        return motion;
    const ParticleState& globals = GetParticleState();
    motion.moving = definition->curveDriven == 0;
    motion.rate = GetBaseStepRate();
    motion.gravity = definition->gravity / (motion.rate * motion.rate);
    motion.speedOverLife = (definition->flags & kNoSpeedOverLife) == 0;
    motion.aimAlongVelocity = definition->yawFromVelocity || definition->pitchFromVelocity;
    motion.rollFromCurve = definition->rollFromCurve && (definition->flags & kNoRotationCurve) == 0;
    motion.windBlows = definition->windFactor != 0.0f;
    motion.windX = definition->windFactor * globals.windX;
    motion.windY = definition->windFactor * globals.windY;
    motion.turbulence = definition->turbulence;
    motion.turbulenceShift = -0.5f * motion.turbulence / motion.rate;
    motion.killOutside = definition->space == kMotionEffectSpace && definition->killOutside;
    motion.spreadsFrames = SpreadsFramesOverLife(*definition);
    motion.firstSpreadFrame = SpreadFirstFrame(*definition);
    return motion;
}
