#pragma once

#include <cstdint>

class ModelEmitterData;
struct Particle;

// A rectangle of the virtual screen that screen-space particles are cut to.
struct ParticleScreenClip
{
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// One particle of a screen-space effect as a textured, possibly turned
// rectangle through the screen triangle queue, in the current particle
// frame: colour (0xAARRGGBB) tints it, clip (null: none) cuts it, and
// scales other than (1, 1) stretch positions, sizes and offsets. False when
// it is transparent or wholly clipped.
bool DrawScreenParticle(const Particle& particle, const ModelEmitterData& definition, std::uint32_t colour,
                        const ParticleScreenClip* clip, float scaleX, float scaleY);
