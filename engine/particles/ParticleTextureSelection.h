#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture2D.h"

class ModelEmitterData;
struct Particle;

struct ParticleUV
{
    float u = 0.0f;
    float v = 0.0f;
};

// The texture of a sprite particle's current frame and the texture
// coordinates of its corners c0..c3: by the definition's rectangle, one
// whole texture a frame, or a cell of a sprite sheet, flipped and turned as
// the definition asks. endParticle closes a trail segment (null elsewhere);
// the cells of a trail segment stretch over its particles.
RefHolder<DAL_Texture2D> SelectParticleTexture(const Particle& particle, const Particle* endParticle,
                                               const ModelEmitterData& definition, ParticleUV (&uvs)[4]);
