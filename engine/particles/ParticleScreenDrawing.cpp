/*
 * Draws an effect's particles as flat textured quads in screen coordinates. DrawScreenSpace puts
 * the effect's origin in the current particle matrix, filters the emitters by layer and, where
 * particles move with their emitter, pushes a matrix for it. DrawScreenParticle then sizes, turns,
 * places, colours and clips one quad and queues it as two triangles. Both work on the same matrix
 * stack, so each push needs its pop before the next emitter or particle. Their results tell
 * whether anything was drawn.
 */
#include "particles/ParticleScreenDrawing.h"

#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/ParticleAppearance.h"
#include "particles/Particle.h"
#include "particles/ParticleColour.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleOrientation.h"
#include "particles/ParticleQuad.h"
#include "particles/ParticleScreenTriangles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr std::int32_t kScreenLastLayer = 8;
constexpr float kScreenLeastAlpha = 0.0001f;
// The emitter follows its parent unless it is attached this way.
constexpr std::int32_t kScreenUnparentedAttach = 1;

// A colour channel of 0..255 as a byte: truncated, and limited so that a
// bright curve cannot spill into the next channel.
std::uint32_t ScreenChannel(float value)
{
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f));
}

struct ScreenQuad
{
    ParticleScreenPoint corners[4]; // top left, top right, bottom left, bottom right
    ParticleUV uvs[4];
};

// The quad cut to an upright clip rectangle; false when nothing is left.
bool ClipUprightScreenQuad(ScreenQuad& quad, const ParticleScreenClip& clip)
{
    float left = quad.corners[0].x;
    float right = quad.corners[1].x;
    float top = quad.corners[0].y;
    float bottom = quad.corners[2].y;
    const float clipLeft = static_cast<float>(clip.left);
    const float clipRight = static_cast<float>(clip.right);
    const float clipTop = static_cast<float>(clip.top);
    const float clipBottom = static_cast<float>(clip.bottom);
    // A quad that only touches an edge of the clip counts as outside.
    if (right <= clipLeft || left >= clipRight || bottom <= clipTop || top >= clipBottom)
        return false;
    // Texture distance per unit of screen, used to move the coordinates along with a cut edge. A
    // quad from x 10 to 30 with u 0 to 1 gives 0.05, so a clip starting at 15 moves u0 to 0.25.
    // The divisor is at least 1, which keeps a quad of no width from dividing by zero. A mirrored
    // texture simply gives a negative step.
    const float uPerX = (quad.uvs[1].u - quad.uvs[0].u) / std::max(right - left, 1.0f);
    const float vPerY = (quad.uvs[2].v - quad.uvs[0].v) / std::max(bottom - top, 1.0f);
    float u0 = quad.uvs[0].u;
    float u1 = quad.uvs[1].u;
    float v0 = quad.uvs[0].v;
    float v1 = quad.uvs[2].v;
    if (left < clipLeft)
    {
        u0 += (clipLeft - left) * uPerX;
        left = clipLeft;
    }
    if (right > clipRight)
    {
        u1 -= (right - clipRight) * uPerX;
        right = clipRight;
    }
    if (top < clipTop)
    {
        v0 += (clipTop - top) * vPerY;
        top = clipTop;
    }
    if (bottom > clipBottom)
    {
        v1 -= (bottom - clipBottom) * vPerY;
        bottom = clipBottom;
    }
    quad.corners[0] = {left, top};
    quad.corners[1] = {right, top};
    quad.corners[2] = {left, bottom};
    quad.corners[3] = {right, bottom};
    quad.uvs[0] = {u0, v0};
    quad.uvs[1] = {u1, v0};
    quad.uvs[2] = {u0, v1};
    quad.uvs[3] = {u1, v1};
    return true;
}
} // namespace

bool DrawScreenParticle(const Particle& particle, const ModelEmitterData& definition, std::uint32_t colour,
                        const ParticleScreenClip* clip, float scaleX, float scaleY)
{
    const bool scaled = scaleX != 1.0f || scaleY != 1.0f;
    const Vector4 rgba = ParticleBaseColour(definition, particle);
    // Tested on the particle's own alpha, while it is still on the 0 to 1 scale. The passed colour
    // tints red, green and blue only; its alpha plays no part.
    if (rgba.w < kScreenLeastAlpha)
        return false;
    const Vector4 tint = ParticleColorFromARGB(colour);
    const float red = rgba.x * 255.0f * tint.x;
    const float green = rgba.y * 255.0f * tint.y;
    const float blue = rgba.z * 255.0f * tint.z;
    const float alpha = rgba.w * 255.0f;

    // Its own position, or moved along its position curves.
    Vector4 position = {particle.position[0], particle.position[1], particle.position[2], 1.0f};
    if (definition.curveDriven != 0 && (definition.flags & kNoPositionCurves) == 0)
        position = ParticleOffsetPosition(definition, particle, particle.age);
    if (scaled)
    {
        position.x *= scaleX;
        position.y *= scaleY;
    }

    float sizeX = 0.0f;
    float sizeY = 0.0f;
    ParticleDrawSize(definition, particle, sizeX, sizeY);
    // Half sizes, because the corners are laid out around the offset: a sprite 32 wide with a size
    // factor of 1.5 reaches 24 to each side.
    float halfWidth = definition.spriteWidth * sizeX * 0.5f;
    float halfHeight = definition.spriteHeight * sizeY * 0.5f;
    // The screen's y axis points down.
    float offsetX = definition.offsetX;
    float offsetY = -definition.offsetY;
    if (definition.offsetScaled)
    {
        offsetX *= sizeX;
        offsetY *= sizeY;
    }
    // Applied before the turn below, so a turned sprite stays a rectangle even when the two
    // factors differ.
    if (scaled)
    {
        halfWidth *= scaleX;
        offsetX *= scaleX;
        halfHeight *= scaleY;
        offsetY *= scaleY;
    }

    float angle = 0.0f;
    if ((definition.flags & kNoRotationCurve) == 0 && !definition.yawFromVelocity)
        angle = particle.angles[0] + ParticleLookValue(definition, particle, ParticleLook::Yaw, particle.age);

    const float left = offsetX - halfWidth;
    const float right = offsetX + halfWidth;
    const float top = offsetY - halfHeight;
    const float bottom = offsetY + halfHeight;
    ScreenQuad quad = {{{left, top}, {right, top}, {left, bottom}, {right, bottom}}, {}};
    const bool turned = angle != 0.0f;
    // The corners already contain the offset, so the quad swings around the particle's position
    // rather than its own centre. An angle of 64 is a quarter turn and takes corner (10, 0) to (0,
    // 10), which is clockwise with y pointing down.
    if (turned)
    {
        const float radians = angle * 2.0f * std::numbers::pi_v<float> / 256.0f;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        for (ParticleScreenPoint& corner : quad.corners)
            corner = {corner.x * c - corner.y * s, corner.x * s + corner.y * c};
    }

    float moveX = position.x;
    float moveY = position.y;
    // In space 1 the position already is the screen position, so neither the effect's origin nor
    // the emitter moves it. Otherwise it goes through the current matrix, and only the resulting
    // translation is read back: a turned emitter moves its particles around but does not turn
    // their sprites.
    if (definition.space != 1)
    {
        PushParticleMatrix();
        GetParticleMatrix().rows[3] = position;
        ComposeParticleMatrix();
        moveX = GetParticleMatrix().rows[3].x;
        moveY = GetParticleMatrix().rows[3].y;
        PopParticleMatrix();
    }
    for (ParticleScreenPoint& corner : quad.corners)
    {
        corner.x += moveX;
        corner.y += moveY;
    }

    // The selection gives c0, c1, c2, c3; the screen quad runs top left,
    // top right, bottom left, bottom right, which are c0, c2, c1, c3.
    ParticleUvs sheet;
    const RefHolder<DAL_Texture2D> texture = SelectParticleTexture(particle, 1, definition, sheet);
    quad.uvs[0] = {sheet[0], sheet[1]};
    quad.uvs[1] = {sheet[4], sheet[5]};
    quad.uvs[2] = {sheet[2], sheet[3]};
    quad.uvs[3] = {sheet[6], sheet[7]};

    ParticleScreenVertex vertex;
    // With alpha blending the alpha travels in the top byte. Without it the colour is multiplied
    // by alpha here and the top byte stays 0: red 200 at alpha 127.5 is stored as 100.
    if (definition.alphaBlend)
        vertex.colour = ScreenChannel(alpha) << 24 | ScreenChannel(red) << 16 | ScreenChannel(green) << 8 |
                        ScreenChannel(blue);
    else
        vertex.colour = ScreenChannel(red * alpha / 255.0f) << 16 | ScreenChannel(green * alpha / 255.0f) << 8 |
                        ScreenChannel(blue * alpha / 255.0f);
    const bool additive = !definition.alphaBlend;

    // A turned quad no longer fits the upright cut, so each of its triangles is clipped by itself,
    // against the top and bottom of the clip only.
    if (clip != nullptr && turned)
    {
        const std::int32_t first[3] = {0, 1, 2};
        const std::int32_t second[3] = {1, 3, 2};
        const float clipTop = static_cast<float>(clip->top);
        const float clipBottom = static_cast<float>(clip->bottom);
        const bool drewFirst = ClipScreenTriangle(first, quad.corners, quad.uvs, texture, definition, true, clipTop,
                                                  clipBottom, vertex);
        const bool drewSecond = ClipScreenTriangle(second, quad.corners, quad.uvs, texture, definition, true,
                                                   clipTop, clipBottom, vertex);
        // Both calls are made before the results are joined; calling them inside the || would skip
        // the second triangle whenever the first was drawn.
        return drewFirst || drewSecond;
    }
    if (clip != nullptr && !ClipUprightScreenQuad(quad, *clip))
        return false;
    // Top left, top right, bottom left; top right, bottom right, bottom left.
    constexpr int kScreenQuadOrder[6] = {0, 1, 2, 1, 3, 2};
    // The two triangles share the diagonal from top right to bottom left and run the same way
    // round.
    for (const int corner : kScreenQuadOrder)
    {
        vertex.x = quad.corners[corner].x;
        vertex.y = quad.corners[corner].y;
        vertex.u = quad.uvs[corner].u;
        vertex.v = quad.uvs[corner].v;
        QueueScreenVertex(vertex, texture, additive, true);
    }
    return true;
}

bool ParticleEffectData::DrawScreenSpace(const ParticleEffectRuntime& runtime, float x, float y,
                                         std::int32_t layerMin, std::int32_t layerMax, std::uint32_t colour,
                                         const ParticleScreenClip* clip, float scaleX, float scaleY) const
{
    const bool scaled = scaleX != 1.0f || scaleY != 1.0f;
    // Overwrites the current matrix without a push, so a caller that still needs its contents must
    // push first. The origin is used as given: the scale factors apply to positions and sizes
    // inside the effect, not to x and y.
    GetParticleMatrix().rows[3] = {x, y, 0.0f, 1.0f};
    SetParticleRotation256(0, 0, 0);
    bool drew = false;
    for (const EmitterState* state : runtime.emitters)
    {
        if (state == nullptr || state->particleDef == nullptr)
            continue;
        const ModelEmitterData& definition = *state->particleDef;
        // A negative value for either bound switches the range off, which leaves just the fixed
        // limits of 0 to 8 below.
        if (layerMin >= 0 && layerMax >= 0 && (definition.layer < layerMin || definition.layer > layerMax))
            continue;
        // Layers past the last are never drawn in screen space.
        if (definition.layer < 0 || definition.layer > kScreenLastLayer)
            continue;
        // Remembered in a flag so that the push and the pop below always agree. For spaces other
        // than 0 the particles are placed from the effect's origin alone, or not moved at all in
        // space 1.
        const bool placed = definition.space == 0 && !state->particles.Empty();
        if (placed)
        {
            PushParticleMatrix();
            GetParticleMatrix().rows[3] = {scaled ? state->worldPosition[0] * scaleX : state->worldPosition[0],
                                           scaled ? state->worldPosition[1] * scaleY : state->worldPosition[1],
                                           state->worldPosition[2], 1.0f};
            SetParticleRotation(state->worldAngles[0], state->worldAngles[1], state->worldAngles[2]);
            // Composing adds the effect's origin to the emitter's position. An emitter attached
            // the unparented way skips this, so its own position stands as the screen position. A
            // state without an emitter counts as following.
            if (state->emitter == nullptr || state->emitter->attachKind != kScreenUnparentedAttach)
                ComposeParticleMatrix();
        }
        // The draw call has to stand left of the ||; the other way round, drawing would stop after
        // the first particle that succeeded.
        for (const Particle& particle : state->particles)
            drew = DrawScreenParticle(particle, definition, colour, clip, scaleX, scaleY) || drew;
        if (placed)
            PopParticleMatrix();
    }
    return drew;
}
