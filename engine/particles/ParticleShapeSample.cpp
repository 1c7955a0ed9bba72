/*
 * Picks a random start on an emitter's shape: an angle pair for directions, a face and offset for
 * boxes, a point or mask pixel for rectangles. SampleParticleShape chooses the sampler by the
 * emitter's kind, and the samplers take their random numbers from the EmitterState. The number and
 * order of those draws are part of the result, so adding, dropping or moving one changes what
 * later draws give. Box sampling also keeps a face table in the state and reuses it within a
 * frame.
 */
#include "particles/ParticleShapeSample.h"

#include "particles/BoxFaceTable.h"
#include "particles/EmitterState.h"
#include "particles/ParticleAssets.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr std::size_t kDirectionPair = 18;
constexpr std::size_t kSizeSwitch = 3;
constexpr std::size_t kDirectionSwitch = 4;
// With this spawn flag set, SampleBox keeps the face table it has instead of computing it again
// for a new frame.
constexpr std::int32_t kFixedFaceTable = 1 << 2;
constexpr std::int32_t kLargestDraw = 32767;

float Centred(std::int32_t draw)
{
    return RandomFraction(draw) - 0.5f;
}

void SampleDirection(EmitterState& state, float scale, ParticleShapeSample& sample)
{
    const ParticleEmitterData& emitter = *state.emitter;
    float range[4];
    DrawEmitterValues(state, kDirectionPair, 4, emitter.separateRandom[kDirectionSwitch], state.frame, range);
    const float yaw = range[0] + RandomFraction(state.NextRandom()) * (range[1] - range[0]);
    float pitch;
    // Exact limits of a quarter turn (64 of 256) select the even spread over a sphere or
    // hemisphere; other ranges, even -63..64, are drawn linearly. The full sphere takes a second
    // draw for the sign.
    if (range[2] == -64.0f && range[3] == 64.0f)
    {
        pitch = HemispherePitch256(state.NextRandom());
        if (state.NextRandom() % 2 != 0)
            pitch = -pitch;
    }
    else if (range[2] == -64.0f && range[3] == 0.0f)
    {
        pitch = -HemispherePitch256(state.NextRandom());
    }
    else if (range[2] == 0.0f && range[3] == 64.0f)
    {
        pitch = HemispherePitch256(state.NextRandom());
    }
    else
    {
        pitch = range[2] + RandomFraction(state.NextRandom()) * (range[3] - range[2]);
    }
    // Turns yaw by half a turn and wraps it once: 200 becomes 328, then 72. Exactly 256 is left as
    // it is.
    const float turned = yaw + 128.0f;
    sample.local[0] = turned > 256.0f ? turned - 256.0f : turned;
    sample.local[1] = -pitch;
    sample.radius = emitter.radius;
    sample.radiusOnly = (emitter.spawnFlags & kRadiusOnly) != 0;
    if (!sample.radiusOnly)
    {
        DrawEmitterValues(state, ParticleEmitterFields::kShapeSizePair, 3, emitter.separateRandom[kSizeSwitch],
                          state.frame, sample.sizes);
        for (float& size : sample.sizes)
            size *= scale;
    }
}

void SampleBox(EmitterState& state, float scale, ParticleShapeSample& sample)
{
    const ParticleEmitterData& emitter = *state.emitter;
    // Drawn ahead of the sizes although it is used only after them; moving it would change both.
    const std::int32_t selector = state.NextRandom();
    float size[3];
    DrawEmitterValues(state, ParticleEmitterFields::kShapeSizePair, 3, emitter.separateRandom[kSizeSwitch],
                      state.frame, size);
    const float x = size[0] * scale;
    const float y = size[1] * scale;
    const float z = size[2] * scale;
    if (!state.faceTable)
    {
        state.faceTable = std::make_unique<std::int16_t[]>(6);
        // A frame number other than the current one makes the test below fill the new table at
        // once.
        state.faceTableFrame = static_cast<std::int16_t>(state.frame - 1);
    }
    if ((emitter.spawnFlags & kFixedFaceTable) == 0 && state.frame != state.faceTableFrame)
    {
        state.faceTableFrame = state.frame;
        ComputeBoxFaceTable(state.faceTable.get(), std::fabs(x), std::fabs(y), std::fabs(z), emitter.boxFaceMask);
    }
    // Takes the first face whose entry is positive and reaches the selector: entries 100, 0, 200
    // with selector 150 give face 2. The search ends at face 5, which is taken when no earlier one
    // fits.
    std::int32_t face = 0;
    while (face < 5 && !(state.faceTable[face] >= selector && state.faceTable[face] > 0))
        ++face;

    const float u = Centred(state.NextRandom());
    // One draw serves both v and up, so each face costs the same number of draws.
    const std::int32_t vDraw = state.NextRandom();
    const float v = Centred(vDraw);
    const float up = z * RandomFraction(vDraw);
    // Both tables are indexed by face and must keep the same order: top, bottom, then the sides at
    // -y/2, x/2, y/2 and -x/2. The box is centred in x and y but stands on its origin, with z
    // running up from 0.
    static constexpr float kFaceAngles[6][3] = {{0, 0, 0}, {0, 0, 128}, {0, 64, 0}, {0, 0, 64}, {0, 192, 0}, {0, 0, 192}};
    const Vector4 offsets[6] = {{x * u, y * v, z, 0.0f},         {x * u, y * v, 0.0f, 0.0f},
                                {x * u, -y / 2.0f, up, 0.0f},    {x / 2.0f, y * u, up, 0.0f},
                                {x * u, y / 2.0f, up, 0.0f},     {-x / 2.0f, y * u, up, 0.0f}};
    sample.offset = offsets[face];
    std::copy(std::begin(kFaceAngles[face]), std::end(kFaceAngles[face]), sample.local);
    sample.localIsInteger = true;
}

// Index of a mask point: two draws when the count passes what one draw
// reaches.
std::size_t MaskIndex(EmitterState& state, std::size_t count)
{
    if (count <= static_cast<std::size_t>(kLargestDraw))
        return static_cast<std::size_t>(state.NextRandom()) % count;
    // For 70000 points there are 70000 / 32767 + 1 = 3 blocks, so the sum reaches 2 * 32767 +
    // 32767 = 98301 before the remainder brings it into range.
    const std::size_t blocks = count / kLargestDraw + 1;
    const auto high = static_cast<std::size_t>(state.NextRandom()) % blocks;
    const auto low = static_cast<std::size_t>(state.NextRandom());
    return (high * kLargestDraw + low) % count;
}

void SampleRectangle(EmitterState& state, float scale, const ParticleMaskPoints* mask, ParticleShapeSample& sample)
{
    const ParticleEmitterData& emitter = *state.emitter;
    float size[2];
    DrawEmitterValues(state, ParticleEmitterFields::kShapeSizePair, 2, emitter.separateRandom[kSizeSwitch],
                      state.frame, size);
    const float x = size[0] * scale;
    const float y = size[1] * scale;
    // These tests also keep MaskIndex from a remainder by zero and the lines below from dividing
    // by zero.
    if (mask != nullptr && !mask->points.empty() && mask->width > 0 && mask->height > 0)
    {
        const std::size_t index = MaskIndex(state, mask->points.size());
        const ParticleMaskPoints::Point& point = mask->points[index];
        // Mask rows count downwards while the offset's y points up, so row 0 lands at y / 2.
        // Across, column 25 of 100 with x = 10 gives 2.5 - 5 = -2.5.
        sample.offset.x = static_cast<float>(point.x) * x / static_cast<float>(mask->width) - x / 2.0f;
        sample.offset.y = y / 2.0f - static_cast<float>(point.y) * y / static_cast<float>(mask->height);
        if (emitter.maskColours && index < mask->colours.size())
        {
            sample.hasMaskColour = true;
            sample.maskColour = mask->colours[index];
        }
        return;
    }
    sample.offset.x = x * Centred(state.NextRandom());
    sample.offset.y = y * Centred(state.NextRandom());
}
} // namespace

float HemispherePitch256(std::int32_t draw)
{
    // The cap keeps asin within its domain. A fraction of 0.5 gives 30 degrees, about 21.3 units.
    const float fraction = std::min(RandomFraction(draw), 1.0f);
    return std::asin(fraction) * 256.0f / (2.0f * std::numbers::pi_v<float>);
}

ParticleShapeSample SampleParticleShape(EmitterState& state, float spatialScale, const ParticleMaskPoints* mask)
{
    ParticleShapeSample sample;
    sample.kind = state.emitter->kind;
    sample.valid = true;
    switch (sample.kind)
    {
    case ParticleShapeSample::kDirection:
        SampleDirection(state, spatialScale, sample);
        break;
    case ParticleShapeSample::kBox:
        SampleBox(state, spatialScale, sample);
        break;
    case ParticleShapeSample::kRectangle:
        SampleRectangle(state, spatialScale, mask, sample);
        break;
    // A point takes no draws and keeps the default offset, yet counts as valid.
    case ParticleShapeSample::kPoint:
        break;
    default:
        sample.valid = false;
        break;
    }
    return sample;
}
