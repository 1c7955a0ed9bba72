#include "particles/ParticleMotion.h"

#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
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

void ParticleMotion::Fall(Particle& particle, float factor, float& dx, float& dy, float& dz) const
{
    const float ageFactor = static_cast<float>(particle.age) * factor;
    const float drop = -(ageFactor * ageFactor * gravity * 0.5f);
    const float fall = drop - particle.speed;
    particle.speed = drop;
    dx = particle.velocity[0] * factor;
    dy = particle.velocity[1] * factor;
    dz = particle.velocity[2] * factor + fall;
}

void ParticleMotion::Blow(float& dx, float& dy) const
{
    if (windBlows)
    {
        dx += windX;
        dy += windY;
    }
}

void ParticleMotion::Move(Particle& particle, float dx, float dy, float dz)
{
    particle.position[0] += dx;
    particle.position[1] += dy;
    particle.position[2] += dz;
}

void ParticleMotion::AdvanceFrame(const EmitterState& state, Particle& particle) const
{
    if (spreadsFrames)
        SpreadParticleFrame(particle, firstSpreadFrame);
    else
        AdvanceParticleFrame(state, particle);
}

bool ParticleMotion::StepBallistic(const EmitterState& state, Particle& particle) const
{
    particle.age = static_cast<std::int16_t>(particle.age + 1);
    if (particle.age > particle.life)
        return false;
    float dx, dy, dz;
    Fall(particle, 1.0f, dx, dy, dz);
    Blow(dx, dy);
    Move(particle, dx, dy, dz);
    AdvanceFrame(state, particle);
    return true;
}
