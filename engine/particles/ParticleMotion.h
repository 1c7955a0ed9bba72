#pragma once

#include <cstdint>

class ModelEmitterData;
struct EmitterState;
struct Particle;

// The part of a particle's step that is the same for every particle of one
// emitter, worked out once per emitter and step instead of once per
// particle. Each value is computed exactly as the per-particle step would,
// so hoisting it changes no result.
struct ParticleMotion
{
    // Null when the emitter has no particle definition: nothing moves.
    static ParticleMotion Of(const ModelEmitterData* definition);

    // Moved by speed, gravity and wind rather than along curves.
    bool moving = false;
    float rate = 0.0f;
    // Gravity in units per step squared.
    float gravity = 0.0f;
    bool speedOverLife = false;
    bool aimAlongVelocity = false;
    bool rollFromCurve = false;
    bool windBlows = false;
    float windX = 0.0f;
    float windY = 0.0f;
    float turbulence = 0.0f;
    // Where a random push of the turbulence starts: half of it backwards.
    float turbulenceShift = 0.0f;
    bool killOutside = false;
    bool spreadsFrames = false;
    std::int64_t firstSpreadFrame = 0;

    // One step of gravity at the particle's age, its speed-over-life
    // factor applied: the particle's speed takes the new drop, dx dy dz the
    // displacement before wind and turbulence.
    void Fall(Particle& particle, float factor, float& dx, float& dy, float& dz) const;
    // Wind, when it blows, into dx and dy.
    void Blow(float& dx, float& dy) const;
    static void Move(Particle& particle, float dx, float dy, float dz);
    // The particle's animation one step on, once its age has passed the
    // check against its life.
    void AdvanceFrame(const EmitterState& state, Particle& particle) const;
    // The same for frames spread over the particle's life.
    void SpreadFrame(Particle& particle) const;
    // The whole step of a particle of a ballistic motion (below) for every
    // particle of state, oldest first, removing those that die.
    void CullBallistic(EmitterState& state) const;

    // Moved by speed, gravity and wind alone: nothing aims, rolls, shakes
    // or dies by place, so the step needs nothing but the particle.
    bool IsBallistic() const
    {
        return moving && !speedOverLife && !aimAlongVelocity && !rollFromCurve && turbulence == 0.0f &&
               !killOutside;
    }
};
