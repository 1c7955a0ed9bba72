/*
 * Picks the texture for a particle's frame and works out the four corner coordinates that go with
 * it. The coordinates come from one of three sources: a fixed rectangle first, then whole textures
 * when there are at least two, then a cell of a sheet. Whichever is used, the flips run next and
 * the turns last, so a turn acts on corners already flipped.
 */
#include "particles/ParticleTextureSelection.h"

#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr std::int32_t kTrailParticleType = 5;

float SheetFraction(float value)
{
    return value - std::trunc(value);
}

// Start and end of a sheet cell along one axis: whole cells for a step of
// exactly 1, else a window that moves by the step with the sequence.
std::pair<float, float> SheetSpan(std::int32_t cell, std::int32_t cells, float stepFactor, std::int32_t sequence,
                                  std::int32_t span)
{
    const float count = static_cast<float>(cells);
    if (stepFactor == 1.0f)
    {
        const float start = static_cast<float>(cell) / count;
        return {start, start + 1.0f / count};
    }
    // With 4 cells and a factor of 0.5 the step is 0.125; cell 1 at sequence 9 starts at 1.25,
    // wrapped to 0.25, and a span of 1 ends at 0.375. Only the start is wrapped, so the end may
    // pass 1.
    const float step = stepFactor / count;
    const float start = SheetFraction(static_cast<float>(cell + sequence) * step);
    return {start, start + static_cast<float>(span) * step};
}

// Counts the links from the particle to endParticle: 1 when it is the next one, 2 with one
// between. If it is not met, the count stops at the end of the list.
std::int32_t TrailSpan(const Particle& particle, const Particle* endParticle)
{
    std::int32_t span = 1;
    for (const Particle* p = particle.next; p != nullptr && p != endParticle; p = p->next)
        ++span;
    return span;
}
} // namespace

RefHolder<DAL_Texture2D> SelectParticleTexture(const Particle& particle, const Particle* endParticle,
                                               const ModelEmitterData& definition, ParticleUV (&uvs)[4])
{
    const std::size_t n = definition.textures.size();
    const std::int32_t frame = particle.frame;
    RefHolder<DAL_Texture2D> texture;
    // Without textures the holder stays empty, but the coordinates are still filled in.
    if (n > 0)
        texture = definition.textures[static_cast<std::size_t>(frame) % n];
    if (definition.uvMode == 1)
    {
        const float* rect = definition.uvRect;
        uvs[0] = {rect[0], rect[1]};
        uvs[1] = {rect[0], rect[3]};
        uvs[2] = {rect[2], rect[1]};
        uvs[3] = {rect[2], rect[3]};
    }
    else if (n >= 2)
    {
        uvs[0] = {0.0f, 0.0f};
        uvs[1] = {0.0f, 1.0f};
        uvs[2] = {1.0f, 0.0f};
        uvs[3] = {1.0f, 1.0f};
    }
    else
    {
        // A sheet without cells counts as one cell.
        const std::int32_t columns = std::max(definition.sheetColumns, 1);
        const std::int32_t rows = std::max(definition.sheetRows, 1);
        const std::int32_t span = definition.particleType == kTrailParticleType && endParticle != nullptr
                                      ? TrailSpan(particle, endParticle)
                                      : 1;
        // Cells are numbered row by row: frame 6 with 4 columns is column 2 of row 1.
        const auto [ua, ub] = SheetSpan(frame % columns, columns, definition.sheetStepU, particle.sequence, span);
        const auto [va, vb] = SheetSpan(frame / columns, rows, definition.sheetStepV, particle.sequence, span);
        uvs[0] = {ua, va};
        uvs[1] = {ua, vb};
        uvs[2] = {ub, va};
        uvs[3] = {ub, vb};
    }
    if (definition.flipU)
    {
        std::swap(uvs[0].u, uvs[2].u);
        std::swap(uvs[1].u, uvs[3].u);
    }
    if (definition.flipV)
    {
        std::swap(uvs[0].v, uvs[1].v);
        std::swap(uvs[2].v, uvs[3].v);
    }
    // The turns read from a copy because they overwrite corners whose old values are still needed.
    // Rotations 1 and 3 undo each other; 2 swaps opposite corners.
    const ParticleUV old[4] = {uvs[0], uvs[1], uvs[2], uvs[3]};
    switch (definition.uvRotation)
    {
    case 1:
        uvs[0] = old[1];
        uvs[1] = old[3];
        uvs[3] = old[2];
        uvs[2] = old[0];
        break;
    case 2:
        uvs[0] = old[3];
        uvs[3] = old[0];
        uvs[1] = old[2];
        uvs[2] = old[1];
        break;
    case 3:
        uvs[0] = old[2];
        uvs[2] = old[3];
        uvs[3] = old[1];
        uvs[1] = old[0];
        break;
    default:
        break;
    }
    return texture;
}
