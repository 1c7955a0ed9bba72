#pragma once

#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Texture2D.h"

#include <array>
#include <cstdint>

class ModelEmitterData;
struct Particle;
struct ParticleDrawTarget;

// One corner of a particle quad. Its w says how EmitParticleQuad reads all
// four (by the first corner's w): below kScreenCorner a point on the screen
// in pixels with its projected depth, below kExtrudedCorner a world point,
// else a world point moved by w along the camera's right axis.
struct ParticleCorner
{
    static constexpr float kScreenCorner = 0.001f;
    static constexpr float kExtrudedCorner = 0.02f;
    // What geometry routines give corners taken as they stand.
    static constexpr float kWorldCorner = 0.01f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// In the order of the texture's corners: c0 = (ua, va), c1 = (ua, vb),
// c2 = (ub, va), c3 = (ub, vb). The quad's vertices 0, 1, 2, 3 take c0, c2,
// c3, c1.
using ParticleCorners = std::array<ParticleCorner, 4>;
// u and v of c0, c1, c2 and c3.
using ParticleUvs = std::array<float, 8>;

// The packed vertex colour of channels on the 0..255 scale, each limited
// to 0..255 first: straight for alpha blending, else premultiplied by alpha
// with an opaque alpha byte.
std::uint32_t PackParticleColour(const Vector4& colour, bool alphaBlend);

// Tints both colours (0..255 channels), packs them and hands the quad to
// the target's queue with the definition's blend flags; colourA goes to
// c0 and c2, colourB to c1 and c3. Every vertex's w is depthValue / 10. An
// additive quad whose colours are both black adds nothing and gives false.
bool EmitParticleQuad(const ParticleDrawTarget& target, const RefHolder<DAL_Texture2D>& texture,
                      const ParticleCorners& corners, const Vector4& colourA, const Vector4& colourB,
                      const ParticleUvs& uvs, const ModelEmitterData& definition, float depthValue);

// The particle's texture and its coordinates: the uv rectangle, one of
// several textures by frame, or a cell of a sprite sheet (scrolled by the
// particle's sequence where the step is not 1), then flipped and turned by
// quarter turns. cellSpan is 1, or for a trail segment the list positions
// from its particle to its far end, whose skipped particles stretch a
// scrolling sheet.
RefHolder<DAL_Texture2D> SelectParticleTexture(const Particle& particle, std::int32_t cellSpan,
                                               const ModelEmitterData& definition, ParticleUvs& uvs);
