/*
 * Creates particles and advances them one step at a time. SpawnParticle draws life, random slots,
 * speed, size and sequence, then places the particle; StepParticle ages, moves and animates it,
 * and answers false once it should go. EmitRing lays particles along an arc straight from the
 * definition, without the emitter's values. New particles come from EmitterState::AddParticle,
 * which may give null. Random numbers come from more than one generator, and the order of the
 * draws decides what each particle gets.
 */
#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleAngles.h"
#include "particles/ParticleAnimation.h"
#include "particles/ParticleAssets.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleMotion.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleSteps.h"
#include "particles/ParticleValues.h"
#include "particles/ParticleVectors.h"

#include "core/TruncToInt32.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace
{
constexpr std::size_t kSpeedPair = 7;
constexpr std::size_t kParticleSizePair = 8;
constexpr std::size_t kLifePair = 9;
constexpr std::size_t kRollPair = 12;
constexpr std::size_t kSpeedOverLifePair = 13;
constexpr std::int32_t kBoxKind = 1;
constexpr std::int32_t kModelType = 0;

// Caps rather than wraps: 40000 steps become 32767, where a plain cast would give -25536 and the
// particle would be gone at its first step.
std::int16_t LifeSteps(std::int32_t steps)
{
    return static_cast<std::int16_t>(std::min<std::int32_t>(steps, INT16_MAX));
}

// max(|x|, |y|) + min(|x|, |y|) / 2: the length of a ground vector, roughly.
std::int32_t GroundRun(std::int32_t x, std::int32_t y)
{
    // For (3, 4) this gives 4 + 3 / 2 = 5 in whole numbers; for (10, 10) it gives 15 against a
    // true 14.1.
    const std::int32_t ax = std::abs(x);
    const std::int32_t ay = std::abs(y);
    return std::max(ax, ay) + std::min(ax, ay) / 2;
}

// The step is cut to whole units before the angles are taken, so (0.9, -0.9) counts as (0, 0).
// Angles whose flag is off stay untouched.
void AimAlongVelocity(const ModelEmitterData& definition, Particle& particle, float dx, float dy, float dz)
{
    const std::int32_t x = TruncToInt32(dx);
    const std::int32_t y = TruncToInt32(dy);
    if (definition.yawFromVelocity)
        particle.angles[0] = DirectionAngle256(0, 0, x, y);
    if (definition.pitchFromVelocity)
        particle.angles[1] = SlopeAngle256(GroundRun(x, y), TruncToInt32(dz));
}

std::uint8_t ModelVariant(EmitterState& state, const ModelEmitterData& definition, const ParticleAssets* assets)
{
    const std::size_t models = assets != nullptr ? assets->ModelsOf(definition).size() : 0;
    // Drawn even when there are no models, so the generator advances alike with and without
    // assets.
    const std::int32_t draw = state.NextRandom2();
    return static_cast<std::uint8_t>(models > 0 ? static_cast<std::size_t>(draw) % models : 0);
}

// The kill test of absolute particles: gone once truncated x or y is
// negative or z at or below the ground.
bool IsOutside(const ModelEmitterData& definition, const Particle& particle)
{
    // A copy: the curve offset counts for this test only and never moves the particle.
    float point[3] = {particle.position[0], particle.position[1], particle.position[2]};
    if (definition.curveDriven != 0 && (definition.flags & kNoPositionCurves) == 0)
    {
        Vector4 offset;
        offset.x = ParticleValue(definition, particle, 0, 0) * particle.speed;
        offset.y = ParticleValue(definition, particle, 1, 1) * particle.speed;
        offset.z = ParticleValue(definition, particle, 2, 2) * particle.speed;
        if (particle.hasMatrix != 0 && particle.matrix)
            offset = TransformDirection(*particle.matrix, offset);
        point[0] += offset.x;
        point[1] += offset.y;
        point[2] += offset.z + (definition.lift ? kParticleGroundHeight : 0.0f);
    }
    // Truncation goes towards zero, so an x of -0.5 still passes and -1 does not; z is compared as
    // it is, and 0 is already outside.
    return TruncToInt32(point[0]) < 0 || TruncToInt32(point[1]) < 0 || point[2] <= 0.0f;
}
} // namespace

// False only for a box emitter with no face enabled. True does not mean that a particle was made:
// a missing definition, a life of zero or a failed AddParticle also give true.
bool ParticleEffectRuntime::SpawnParticle(EmitterState& state)
{
    const ParticleEmitterData& emitter = *state.emitter;
    if (emitter.kind == kBoxKind && emitter.boxFaceMask == 0)
        return false;
    const ModelEmitterData* definition = state.particleDef;
    if (definition == nullptr)
        return true;

    // A factor of exactly 1 takes the definition's ready frame count; others scale the seconds and
    // convert them. The draw is spent even when the resulting life ends the spawn.
    const float lifeFactor = DrawEmitterValue(state, kLifePair, state.frame);
    const std::int32_t life = lifeFactor == 1.0f ? definition->lifeFrames
                                                 : FramesFromSeconds(lifeFactor * definition->lifeSeconds);
    if (life <= 0)
        return true;
    // Made in place after the newest; nothing between here and the end of
    // the spawn fails or reads the list's order.
    Particle* particle = state.AddParticle();
    if (particle == nullptr)
        return true;
    particle->life = LifeSteps(life);

    // Fourteen slots, the same number a snapshot stores: two triples in 0..5, the colour in 6..8,
    // single draws in 9 and 10, and a last triple in 11..13.
    std::int16_t* randoms = particle->randoms;
    DrawTriple(state, definition->separateRandom[0], &randoms[0]);
    DrawTriple(state, definition->separateRandom[1], &randoms[3]);
    // Mode 1 makes one draw for all three colour slots, mode 2 uses the state's shared number so
    // that its particles agree, and other modes draw for each slot.
    if (definition->colourRandomMode == 1)
        std::fill(&randoms[6], &randoms[9], static_cast<std::int16_t>(NextRandom()));
    else if (definition->colourRandomMode == 2)
        std::fill(&randoms[6], &randoms[9], state.sharedRandom);
    else
        for (int i = 6; i < 9; ++i)
            randoms[i] = static_cast<std::int16_t>(NextRandom());
    randoms[9] = static_cast<std::int16_t>(NextRandom());
    randoms[10] = static_cast<std::int16_t>(state.NextRandom());
    DrawTriple(state, definition->separateRandom[2], &randoms[11]);

    particle->speed = DrawEmitterValue(state, kSpeedPair, state.frame) * particleScale;
    particle->size = DrawEmitterValue(state, kParticleSizePair, state.frame) * particleScale;

    // A random first sequence is chosen only while the counter is 0; later particles count on from
    // it. With 8 rows and a step of 2 there are 4 sequences, so the start is 0..3.
    if (state.nextSequence == 0 && definition->uvMode == 0 && definition->animMode == 1 &&
        definition->randomStartFrame && definition->textureNames.size() <= 1 &&
        definition->firstFrame != definition->lastFrame)
    {
        // A sheet step of 0 gives no whole row count, and so one sequence.
        const std::int32_t sequences = std::max(1, TruncToInt32(definition->sheetRows / definition->sheetStepV));
        state.nextSequence = static_cast<std::int16_t>(state.NextRandom2() % sequences);
    }
    particle->sequence = state.nextSequence;
    state.nextSequence = static_cast<std::int16_t>(state.nextSequence + 1);

    InitParticleAnimation(state, *particle, assets);
    if (definition->particleType == kModelType)
        particle->variant = ModelVariant(state, *definition, assets);

    PlaceParticle(state, *particle, emitter, *definition);

    // Without curves the speed is zeroed and the constant velocity is added to what the particle
    // already has, divided by the step rate: 30 at a rate of 60 adds 0.5 a step.
    if (definition->curveDriven == 0)
    {
        particle->speed = 0.0f;
        const float rate = GetBaseStepRate();
        for (int axis = 0; axis < 3; ++axis)
            particle->velocity[axis] += definition->constantVelocity[axis] / rate;
        AimAlongVelocity(*definition, *particle, particle->velocity[0], particle->velocity[1],
                         particle->velocity[2]);
        if (definition->rollFromCurve)
            particle->angles[2] = 0.0f;
    }

    state.peakCount = std::max(state.peakCount, state.liveCount);
    return true;
}

// Works out the motion anew on each call; a caller stepping many particles of one state can build
// it once and use the other overload.
bool ParticleEffectRuntime::StepParticle(EmitterState& state, Particle& particle)
{
    return StepParticle(state, particle, ParticleMotion::Of(state.particleDef));
}

bool ParticleEffectRuntime::StepParticle(EmitterState& state, Particle& particle, const ParticleMotion& motion)
{
    // Age rises before the test, so a life of 3 lasts through ages 1, 2 and 3 and ends at the
    // fourth step. Removing the particle is left to the caller.
    particle.age = static_cast<std::int16_t>(particle.age + 1);
    if (particle.age > particle.life)
        return false;
    const ModelEmitterData* definition = state.particleDef;
    if (definition == nullptr)
        return true;
    // In replay the newest particle is set back to age 0 and placed again at each step, so it does
    // not grow old. This comes after the life test, so an expired particle is not revived.
    if ((state.flags & EmitterState::kReplay) != 0 && state.IsNewest(particle))
    {
        particle.replayCount = static_cast<std::int16_t>(particle.replayCount + 1);
        particle.age = 0;
        PlaceParticle(state, particle, *state.emitter, *definition);
    }

    if (motion.moving)
    {
        const float factor =
            motion.speedOverLife ? ParticleValue(*definition, particle, kSpeedOverLifePair, 10) : 1.0f;
        float dx, dy, dz;
        motion.Fall(particle, factor, dx, dy, dz);
        if (motion.aimAlongVelocity)
        {
            // Age 0 is what the replay branch leaves. The half step of gravity is taken off for
            // aiming only; the move below still uses dz.
            const float rise = particle.age == 0 ? dz - factor * factor * motion.gravity * 0.5f : dz;
            AimAlongVelocity(*definition, particle, dx, dy, rise);
        }
        if (motion.rollFromCurve)
            particle.angles[2] = ParticleValue(*definition, particle, kRollPair, 5);
        // Applied after the aim, as is the turbulence, so neither turns the particle.
        motion.Blow(dx, dy);
        if (motion.turbulence != 0.0f)
        {
            dx += motion.turbulenceShift + RandomFraction(state.NextRandom()) * motion.turbulence / motion.rate;
            dy += motion.turbulenceShift + RandomFraction(state.NextRandom()) * motion.turbulence / motion.rate;
        }
        ParticleMotion::Move(particle, dx, dy, dz);
    }

    // Tested after the move and only at ages divisible by 4, so a particle can stay outside for up
    // to three steps before it goes.
    if (motion.killOutside && particle.age % 4 == 0 && IsOutside(*definition, particle))
        return false;
    motion.AdvanceFrame(state, particle);
    return true;
}

void ParticleEffectRuntime::EmitRing(EmitterState& state, std::int32_t centreX, std::int32_t centreY,
                                     std::int32_t radius, float a0, float a1)
{
    const ModelEmitterData* definition = state.particleDef;
    if (definition == nullptr || definition->lifeFrames <= 0)
        return;
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    // An arc whose start lies beyond its end runs on through the full turn: from 6 to 1 radians it
    // is 1 + 6.283 - 6 = 1.283.
    const float arc = (a0 > a1 ? a1 + kTurn : a1) - a0;
    // Radius 100 over a quarter turn gives 100 * 0.1 * 1.571 * 2, cut to 31; the loop includes
    // both ends and so makes 32 particles.
    const std::int32_t n = TruncToInt32(static_cast<float>(radius) * 0.1f * arc * 2.0f);
    if (n < 0)
        return;
    for (std::int32_t i = 0; i <= n; ++i)
    {
        Particle* particle = state.AddParticle();
        if (particle == nullptr)
            return;
        particle->life = LifeSteps(definition->lifeFrames);
        particle->speed = 1.0f;
        particle->size = 1.0f;
        particle->age = 0;
        InitParticleAnimation(state, *particle, assets);
        if (definition->particleType == kModelType)
            particle->variant = ModelVariant(state, *definition, assets);
        particle->sequence = static_cast<std::int16_t>(i);
        // The lower bound of 1 avoids dividing by zero when n is 0, which puts a single particle
        // at a0.
        const float h = a0 + static_cast<float>(i) * arc / static_cast<float>(std::max(n, 1));
        // Whole units of 256 a turn, wrapped by the mask: 7 radians give 285, then 29. As x takes
        // the sine, heading 0 points along +y.
        particle->angles[0] = static_cast<float>(TruncToInt32(h * 256.0f / kTurn) & 0xFF);
        particle->position[0] = std::sin(h) * static_cast<float>(radius) + static_cast<float>(centreX);
        particle->position[1] = std::cos(h) * static_cast<float>(radius) + static_cast<float>(centreY);
    }
}
