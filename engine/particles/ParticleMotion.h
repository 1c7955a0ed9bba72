#pragma once

#include <cstdint>

class ModelEmitterData;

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
};
