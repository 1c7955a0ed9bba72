#pragma once

#include "core/Vector4.h"

#include <cstdint>

class ParticleEmitterData;
struct ParticleMaskPoints;
struct EmitterState;

// Where on its emitter's shape a new particle or sub-emitter starts, before
// the emitter's transform: every draw of the shape is taken here, in order.
struct ParticleShapeSample
{
    enum Kind : std::int32_t
    {
        kDirection = 0,
        kBox = 1,
        kRectangle = 2,
        kPoint = 3,
    };

    // False for a kind without a shape: nothing was drawn.
    bool valid = false;
    std::int32_t kind = kPoint;
    // Yaw, pitch, roll of the shape; box faces turn by the integer form.
    float local[3] = {};
    bool localIsInteger = false;
    // Shapes 1-3: the offset before any turn.
    Vector4 offset;
    // Direction shape: the radius, and the sizes unless radius only.
    float radius = 0.0f;
    bool radiusOnly = false;
    float sizes[3] = {};
    // The colour of the mask point taken, if any.
    bool hasMaskColour = false;
    std::uint32_t maskColour = 0;
};

// The sample of the state's emitter at the state's frame, with sizes times
// spatialScale; mask points come from mask (null for none).
ParticleShapeSample SampleParticleShape(EmitterState& state, float spatialScale, const ParticleMaskPoints* mask);

// asin(draw x 3.051944e-05) in 256 units a turn: the pitch that spreads
// directions evenly over a hemisphere. The largest draws, slightly above 1
// as fractions, give the pole.
float HemispherePitch256(std::int32_t draw);
