#include "particles/ParticleMotion.h"

#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleAnimation.h"
#include "particles/ParticleState.h"
#include "particles/ParticleSteps.h"

#include <cstdint>

namespace
{
constexpr std::int32_t kMotionEffectSpace = 1;

// The whole step of a particle of a ballistic motion, with its two
// switches known; false when the particle must die.
template <bool kWindBlows, bool kSpreadsFrames>
bool StepBallistic(const ParticleMotion& motion, const EmitterState& state, Particle& particle)
{
    particle.age = static_cast<std::int16_t>(particle.age + 1);
    if (particle.age > particle.life)
        return false;
    float dx, dy, dz;
    motion.Fall(particle, 1.0f, dx, dy, dz);
    if constexpr (kWindBlows)
        motion.Blow(dx, dy);
    ParticleMotion::Move(particle, dx, dy, dz);
    if constexpr (kSpreadsFrames)
        motion.SpreadFrame(particle);
    else
        AdvanceParticleFrame(state, particle);
    return true;
}

template <bool kWindBlows, bool kSpreadsFrames>
void CullBallisticParticles(const ParticleMotion& shared, EmitterState& state)
{
    // An own copy, which no store to a particle can change, so that the
    // loop keeps the shared values in registers.
    const ParticleMotion motion = shared;
    state.StepParticles([&motion, &state](Particle& particle) {
        return StepBallistic<kWindBlows, kSpreadsFrames>(motion, state, particle);
    });
}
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
    // Read before the new drop is stored: the compiler then needs no copy
    // of the drop to subtract from.
    const float lastDrop = particle.speed;
    const float ageFactor = static_cast<float>(particle.age) * factor;
    // Negating a product is exact, so the sign rides on the half and the
    // step spends no instruction on it.
    const float drop = ageFactor * ageFactor * gravity * -0.5f;
    particle.speed = drop;
    const float fall = drop - lastDrop;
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

void ParticleMotion::SpreadFrame(Particle& particle) const
{
    // The common particle of one frame, past its first step: an age from 1
    // to its life spreads to 0, so it shows the first frame.
    if (particle.frameCount == 1 && particle.age > 0) [[likely]]
        particle.frame = static_cast<std::uint16_t>(firstSpreadFrame);
    else
        SpreadParticleFrame(particle, firstSpreadFrame);
}

void ParticleMotion::AdvanceFrame(const EmitterState& state, Particle& particle) const
{
    if (spreadsFrames)
        SpreadFrame(particle);
    else
        AdvanceParticleFrame(state, particle);
}

void ParticleMotion::CullBallistic(EmitterState& state) const
{
    if (windBlows && spreadsFrames)
        CullBallisticParticles<true, true>(*this, state);
    else if (windBlows)
        CullBallisticParticles<true, false>(*this, state);
    else if (spreadsFrames)
        CullBallisticParticles<false, true>(*this, state);
    else
        CullBallisticParticles<false, false>(*this, state);
}
