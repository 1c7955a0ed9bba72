#pragma once

#include <cstdint>

// One corner of a particle as the particle effect reads it: the position
// (w is a depth bias for the depth-biased pass), texture coordinates, two
// camera-plane offsets as half floats (A.x, A.y, B.x, B.y) and the colour
// packed red in the low byte to alpha in the high one.
struct ParticleVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    std::uint16_t offsets[4] = {};
    std::uint32_t colour = 0;
};

static_assert(sizeof(ParticleVertex) == 36, "the particle effect's vertex layout is 36 bytes");

// A camera-plane offset as a half float, nearest and ties to even; a
// magnitude of 65520 or more (beyond the largest half) stays at +-65504
// rather than turning into a value the shader cannot use.
std::uint16_t ParticleOffsetToHalf(float value);
