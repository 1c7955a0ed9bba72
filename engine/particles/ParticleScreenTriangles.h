#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture2D.h"

#include <cstdint>
#include <span>

class Layer2D;
class ModelEmitterData;
class ParticleEffectData;

// A texture coordinate of a screen-space corner.
struct ParticleUV
{
    float u = 0.0f;
    float v = 0.0f;
};

// Screen-space effects draw on a virtual screen of this size; the 2D layer
// takes its positions as fractions of it.
constexpr float kParticleScreenWidth = 1280.0f;
constexpr float kParticleScreenHeight = 720.0f;

// One corner of a screen-space triangle: x, y in pixels of the virtual
// screen, z and w handed on as they are, colour 0xAARRGGBB, u, v.
struct ParticleScreenVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    std::uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(ParticleScreenVertex) == 28, "screen vertices are 28 bytes");

struct ParticleScreenPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// The layer screen-space triangles go into while a 2D draw runs; null
// draws nothing.
void SetParticleScreenTarget(Layer2D* layer);
Layer2D* GetParticleScreenTarget();

// One triangle into the target, its colours times the particle tint, with
// additive or alpha blending; sampling picks wrapped texture coordinates.
void DrawScreenTriangle(const RefHolder<DAL_Texture2D>& texture, const ParticleScreenVertex& a,
                        const ParticleScreenVertex& b, const ParticleScreenVertex& c, bool additive, bool sampling);
// Every third vertex draws the triangle of the last three: callers always
// queue whole triangles.
void QueueScreenVertex(const ParticleScreenVertex& vertex, const RefHolder<DAL_Texture2D>& texture, bool additive,
                       bool sampling);

// The triangle of corners order[0..2] (indices into positions and uvs)
// cut to the rows top..bottom and queued as zero, one or two triangles made
// from vertex: false when no corner lies within the rows.
bool ClipScreenTriangle(const std::int32_t (&order)[3], std::span<const ParticleScreenPoint> positions,
                        std::span<const ParticleUV> uvs, const RefHolder<DAL_Texture2D>& texture,
                        const ModelEmitterData& definition, bool sampling, float top, float bottom,
                        const ParticleScreenVertex& vertex);

// Whether the point (px, py) hits the effect drawn at (ex, ey): by the hit
// mask within its rectangle, else by the hit box under the screen factors.
bool HitTestScreenEffect(const ParticleEffectData& data, float ex, float ey, float px, float py);

// The factors screen-space definitions are scaled by, those of the started
// particle system (1, 1 without one). Setting them rescales the cached
// definitions; factors that are not positive are refused.
void SetParticleScreenFactors(float horizontal, float vertical);
void GetParticleScreenFactors(float& horizontal, float& vertical);

// Whether four corners (x, y pairs c0..c3) and five texture values need a
// general quad: true unless the corners form an axis-aligned rectangle and
// the texture values stay within 0..1.
bool NeedsGeneralQuad(const ParticleScreenPoint (&corners)[4], const float (&texture)[5]);
