/*
 * Builds the textured quads that show particles. SelectParticleTexture picks a texture and fills
 * the eight coordinates; EmitParticleQuad takes coordinates in that form with four corners and two
 * colours, packs the colours, brings the corners into world space and queues four vertices. Both
 * rely on one corner numbering, so a change to it must reach the coordinates, the vertex table and
 * the colour choice together.
 */
#include "particles/ParticleQuad.h"

#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleColour.h"
#include "particles/ParticleDrawTarget.h"

#include "render/ParticleRenderer.h"
#include "render/ParticleVertex.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr std::int32_t kTrailParticleKind = 5;

std::uint32_t ParticleChannelByte(float value)
{
    // The limits come before the cast because converting a negative or too large float to an
    // unsigned integer is undefined. The fraction is cut off: 254.9 gives 254.
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f));
}

float QuadFraction(float value)
{
    // Floor rounds downwards, so negative values wrap into the same range: -0.25 gives 0.75.
    return value - std::floor(value);
}

// One axis of a sprite sheet: the cell at index when the step is 1, else a
// window of k steps scrolled by the sequence.
std::pair<float, float> SheetSpan(std::int32_t index, std::int32_t cells, float sheetStep, std::int32_t sequence,
                                  std::int32_t k)
{
    const auto count = static_cast<float>(cells);
    if (sheetStep == 1.0f)
    {
        // Cell 5 of 8 spans 0.625 to 0.75.
        const float start = static_cast<float>(index) / count;
        return {start, start + 1.0f / count};
    }
    const float step = sheetStep / count;
    // Only the start is wrapped; the end may pass 1, which keeps the window's width. With 4 cells,
    // sheetStep 0.5, index 1, sequence 10 and k 2, one step is 0.125, the start is the fraction of
    // 1.375, so 0.375, and the end is 0.625.
    const float start = QuadFraction(static_cast<float>(index + sequence) * step);
    return {start, start + static_cast<float>(k) * step};
}

void SwapQuadCorners(ParticleUvs& uvs, int a, int b)
{
    std::swap(uvs[2 * a], uvs[2 * b]);
    std::swap(uvs[2 * a + 1], uvs[2 * b + 1]);
}
} // namespace

std::uint32_t PackParticleColour(const Vector4& colour, bool alphaBlend)
{
    // Limiting alpha first keeps the premultiplying factor alpha / 255 within 0 to 1.
    const float alpha = std::clamp(colour.w, 0.0f, 255.0f);
    if (alphaBlend)
        return ParticleChannelByte(colour.x) | ParticleChannelByte(colour.y) << 8 |
               ParticleChannelByte(colour.z) << 16 | ParticleChannelByte(alpha) << 24;
    const auto premultiplied = [alpha](float channel) {
        // The channel is limited before the multiplication, or an overbright 510 at alpha 128
        // would give 255 instead of 128.
        return ParticleChannelByte(std::clamp(channel, 0.0f, 255.0f) * alpha / 255.0f);
    };
    return premultiplied(colour.x) | premultiplied(colour.y) << 8 | premultiplied(colour.z) << 16 | 0xFF000000u;
}

bool EmitParticleQuad(const ParticleDrawTarget& target, const RefHolder<DAL_Texture2D>& texture,
                      const ParticleCorners& corners, const Vector4& colourA, const Vector4& colourB,
                      const ParticleUvs& uvs, const ModelEmitterData& definition, float depthValue)
{
    if (target.queue == nullptr)
        return false;
    // The tint is a factor for each channel, applied before packing limits the result to the byte
    // range.
    const Vector4& tint = GetParticleTint();
    const auto tinted = [&tint](const Vector4& c) {
        return Vector4{c.x * tint.x, c.y * tint.y, c.z * tint.z, c.w * tint.w};
    };
    const std::uint32_t packedA = PackParticleColour(tinted(colourA), definition.alphaBlend);
    const std::uint32_t packedB = PackParticleColour(tinted(colourB), definition.alphaBlend);
    // The mask leaves out the alpha byte, which is 0xFF in additive mode. The test uses packed
    // bytes, so channels that fall below 1 count as black too. An alpha-blended black quad still
    // darkens what is behind it and is therefore kept.
    if (!definition.alphaBlend && (packedA & 0x00FFFFFFu) == 0 && (packedB & 0x00FFFFFFu) == 0)
        return false;

    // An extruded corner's w may be negative to move it the other way, so only its size selects
    // the mode.
    const float mode = std::fabs(corners[0].w);
    ParticleVertex vertices[4];
    // Vertex i shows corner kVertexCorners[i].
    static constexpr int kVertexCorners[4] = {0, 2, 3, 1};
    for (int vertex = 0; vertex < 4; ++vertex)
    {
        // The table walks round the quad's outline, whereas the corner numbers run in a zigzag;
        // using them directly would make the edges cross.
        const int corner = kVertexCorners[vertex];
        const ParticleCorner& c = corners[corner];
        ParticleVertex& v = vertices[vertex];
        if (mode < ParticleCorner::kScreenCorner)
        {
            const Vector4 world = UnprojectParticlePoint(target, c.x, c.y, c.z);
            v.x = world.x;
            v.y = world.y;
            v.z = world.z;
        }
        else if (mode < ParticleCorner::kExtrudedCorner)
        {
            v.x = c.x;
            v.y = c.y;
            v.z = c.z;
        }
        else
        {
            // Each corner uses its own signed w here, so w of -0.5 and 0.5 puts two corners half a
            // right vector to either side.
            v.x = c.x + c.w * target.cameraRight.x;
            v.y = c.y + c.w * target.cameraRight.y;
            v.z = c.z + c.w * target.cameraRight.z;
        }
        v.w = depthValue * 0.1f;
        v.u = uvs[2 * corner];
        v.v = uvs[2 * corner + 1];
        // Corners 0 and 2 share one edge of the quad, so the colour blends from that edge to the
        // opposite one.
        v.colour = corner == 0 || corner == 2 ? packedA : packedB;
    }

    std::int32_t flags = (definition.alphaBlend ? ParticleRenderer::kFlagAlphaBlend : ParticleRenderer::kFlagAdditive) |
                         ParticleRenderer::kFlagFogAffected;
    // Exactly one of the two depth flags is set: fading needs both the definition's wish and a
    // deferred target, and every other case is biased.
    flags |= definition.depthFaded && target.deferred ? ParticleRenderer::kFlagDepthFaded
                                                      : ParticleRenderer::kFlagDepthBiased;
    if (definition.afterFinalCopy)
        flags |= ParticleRenderer::kFlagAfterFinalCopy;
    target.queue->AddQuads(texture, flags, vertices, 4);
    return true;
}

RefHolder<DAL_Texture2D> SelectParticleTexture(const Particle& particle, std::int32_t cellSpan,
                                               const ModelEmitterData& definition, ParticleUvs& uvs)
{
    const std::size_t n = definition.textures.size();
    const std::int32_t f = particle.frame;
    RefHolder<DAL_Texture2D> texture;
    float ua = 0.0f;
    float va = 0.0f;
    float ub = 1.0f;
    float vb = 1.0f;
    if (definition.uvMode == 1)
    {
        // The test avoids a remainder by zero. Without textures the holder stays empty, but the
        // coordinates are still filled. Frames past the end wrap: frame 7 of 3 textures takes
        // texture 1.
        if (n != 0)
            texture = definition.textures[static_cast<std::size_t>(f) % n];
        ua = definition.uvRect[0];
        va = definition.uvRect[1];
        ub = definition.uvRect[2];
        vb = definition.uvRect[3];
    }
    else if (n >= 2)
        texture = definition.textures[static_cast<std::size_t>(f) % n];
    else
    {
        if (n == 1)
            texture = definition.textures[0];
        // A sheet without cells counts as one cell.
        const std::int32_t columns = std::max(definition.sheetColumns, 1);
        // At least one row and column keeps the divisions below from dividing by zero.
        const std::int32_t rows = std::max(definition.sheetRows, 1);
        const std::int32_t k = definition.particleType == kTrailParticleKind ? cellSpan : 1;
        // Frames run along the rows: in a sheet of 4 columns, frame 6 is column 2 of row 1.
        std::tie(ua, ub) = SheetSpan(f % columns, columns, definition.sheetStepU, particle.sequence, k);
        std::tie(va, vb) = SheetSpan(f / columns, rows, definition.sheetStepV, particle.sequence, k);
    }
    uvs = {ua, va, ua, vb, ub, va, ub, vb};
    if (definition.flipU)
    {
        // Swapping u between corners 0 and 2, and between 1 and 3, mirrors the picture and leaves
        // v alone.
        std::swap(uvs[0], uvs[4]);
        std::swap(uvs[2], uvs[6]);
    }
    if (definition.flipV)
    {
        std::swap(uvs[1], uvs[3]);
        std::swap(uvs[5], uvs[7]);
    }
    // The quarter turns move the corners in a ring, so they read from a copy; reading uvs itself
    // would pick up a corner already overwritten.
    const ParticleUvs old = uvs;
    const auto take = [&uvs, &old](int to, int from) {
        uvs[2 * to] = old[2 * from];
        uvs[2 * to + 1] = old[2 * from + 1];
    };
    switch (definition.uvRotation)
    {
    // Corner 0 takes the coordinates of corner 1, 1 those of 3, 3 those of 2, and 2 those of 0.
    // Case 3 is the same ring backwards.
    case 1:
        take(0, 1);
        take(1, 3);
        take(3, 2);
        take(2, 0);
        break;
    // A half turn exchanges the diagonally opposite corners.
    case 2:
        SwapQuadCorners(uvs, 0, 3);
        SwapQuadCorners(uvs, 1, 2);
        break;
    case 3:
        take(0, 2);
        take(2, 3);
        take(3, 1);
        take(1, 0);
        break;
    default:
        break;
    }
    return texture;
}
