#pragma once

#include "core/RuntimeRandom.h"
#include "core/Vector4.h"

#include <array>
#include <cstdint>
#include <vector>

// The random inputs of the screen-space occlusion: a texture of random unit
// normals that turns the sample kernel per pixel, and the kernel of unit
// vectors. Both draw from the runtime generator, so a run gives the same
// picture on every platform.
class OcclusionNoise
{
public:
    static constexpr std::uint32_t kTextureSide = 128;
    static constexpr std::uint32_t kTexturePitch = kTextureSide * 4;
    static constexpr std::uint32_t kMaxKernel = 32;

    // kTextureSide x kTextureSide RGBA8 texels in row order: each normal
    // component c in -1..1 stored as 255 * (0.5 + 0.5 * c), alpha 0.
    static std::vector<std::uint8_t> MakeNormalTexels(RuntimeRandom& random);
    // The first count vectors (count clamped to 4..32) are random unit
    // vectors with w = 0; the rest are zero.
    static std::array<Vector4, kMaxKernel> MakeKernel(RuntimeRandom& random, std::int32_t count);
    static std::int32_t ClampKernelCount(std::int32_t count);

private:
    struct Direction
    {
        float x, y, z;
    };
    // Three draws in -1..1, then scaled to unit length.
    static Direction DrawDirection(RuntimeRandom& random);
};
