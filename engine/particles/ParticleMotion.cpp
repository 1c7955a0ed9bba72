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

// Whether next lies at address guess. The compiler sees only a jump here, so
// the comparison stays a branch: the processor predicts it and walks on to
// the guessed address without waiting for the link to load. A wrong guess
// costs time, never a wrong particle.
bool LiesAt(std::uintptr_t guess, const Particle* next)
{
    asm goto("cmp %0, %1\n\tjne %l[elsewhere]" : : "r"(guess), "r"(next) : "cc" : elsewhere);
    return true;
elsewhere:
    return false;
}

// Steps the particles from particle on, in list order, until one must die:
// that one is returned, with the one before it in previous, or null at the
// end of the list. Deleting is left to the caller, so the loop of a particle
// with spread frames calls nothing and keeps every value in a register.
template <bool kWindBlows, bool kSpreadsFrames>
[[gnu::noinline]] Particle* StepUntilDeath(const ParticleMotion& shared, const EmitterState& state,
                                           Particle* particle, Particle*& previous)
{
    // An own copy, which no store to a particle can change; with its two
    // switches constant, the step keeps no test of them.
    ParticleMotion motion = shared;
    motion.windBlows = kWindBlows;
    motion.spreadsFrames = kSpreadsFrames;
    Particle* last = previous;
    // A pool page hands out its slots one after the other, upwards when new
    // and downwards once freed in list order, so the next particle mostly
    // lies as far from this one as this one from the last.
    auto stride = static_cast<std::uintptr_t>(sizeof(Particle));
    for (;;)
    {
        Particle* const next = particle->next;
        if (!motion.StepBallistic(state, *particle)) [[unlikely]]
        {
            previous = last;
            return particle;
        }
        last = particle;
        const std::uintptr_t guess = reinterpret_cast<std::uintptr_t>(particle) + stride;
        if (LiesAt(guess, next)) [[likely]]
        {
            particle = reinterpret_cast<Particle*>(guess);
            continue;
        }
        if (next == nullptr)
            return nullptr;
        stride = reinterpret_cast<std::uintptr_t>(next) - reinterpret_cast<std::uintptr_t>(particle);
        particle = next;
    }
}

template <bool kWindBlows, bool kSpreadsFrames>
bool CullBallisticParticles(const ParticleMotion& motion, EmitterState& state)
{
    Particle* previous = nullptr;
    for (Particle* particle = state.head; particle != nullptr;)
    {
        Particle* const dying = StepUntilDeath<kWindBlows, kSpreadsFrames>(motion, state, particle, previous);
        if (dying == nullptr)
            break;
        particle = dying->next;
        state.DeleteParticle(previous, dying);
    }
    return state.head != nullptr;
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
    const float drop = -(ageFactor * ageFactor * gravity * 0.5f);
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

void ParticleMotion::AdvanceFrame(const EmitterState& state, Particle& particle) const
{
    if (spreadsFrames)
    {
        // The common particle of one frame, past its first step: an age
        // from 1 to its life spreads to 0, so it shows the first frame.
        if (particle.frameCount == 1 && particle.age > 0) [[likely]]
            particle.frame = static_cast<std::uint16_t>(firstSpreadFrame);
        else
            SpreadParticleFrame(particle, firstSpreadFrame);
    }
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

bool ParticleMotion::CullBallistic(EmitterState& state) const
{
    if (windBlows)
        return spreadsFrames ? CullBallisticParticles<true, true>(*this, state)
                             : CullBallisticParticles<true, false>(*this, state);
    return spreadsFrames ? CullBallisticParticles<false, true>(*this, state)
                         : CullBallisticParticles<false, false>(*this, state);
}
