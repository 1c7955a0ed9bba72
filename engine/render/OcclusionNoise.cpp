/*
 * Fills a texture with random normals and builds a kernel of random unit vectors. Both take their
 * vectors from DrawDirection, which calls the generator three times for each, so what ran before
 * on the same generator decides the values a call gets.
 */
#include "render/OcclusionNoise.h"

#include <algorithm>
#include <cmath>

OcclusionNoise::Direction OcclusionNoise::DrawDirection(RuntimeRandom& random)
{
    // A remainder of 0 gives 1, 8192 gives 0.5 and 16384 gives 0.
    const auto draw = [&random] { return 1.0f - float(random.Next() % 32768) / 16384.0f; };
    const float a = draw();
    const float b = draw();
    const float c = draw();
    const float lengthSquared = a * a + b * b + c * c;
    // Three draws of exactly 16384 give no direction; keep the vector finite.
    if (lengthSquared == 0.0f)
        return {0.0f, 0.0f, 1.0f};
    const float scale = 1.0f / std::sqrt(lengthSquared);
    return {a * scale, b * scale, c * scale};
}

std::vector<std::uint8_t> OcclusionNoise::MakeNormalTexels(RuntimeRandom& random)
{
    std::vector<std::uint8_t> texels(std::size_t(kTextureSide) * kTextureSide * 4);
    // The cast cuts off the fraction, so 0 is stored as 127 (from 127.5), 1 as 255 and -1 as 0.
    const auto store = [](float component) { return std::uint8_t(255.0f * (0.5f + 0.5f * component)); };
    for (std::size_t texel = 0; texel < texels.size(); texel += 4)
    {
        const Direction normal = DrawDirection(random);
        texels[texel] = store(normal.x);
        texels[texel + 1] = store(normal.y);
        texels[texel + 2] = store(normal.z);
    }
    return texels;
}

std::int32_t OcclusionNoise::ClampKernelCount(std::int32_t count)
{
    // A count of 0 becomes 4 and 100 becomes 32.
    return std::clamp(count, 4, std::int32_t(kMaxKernel));
}

std::array<Vector4, OcclusionNoise::kMaxKernel> OcclusionNoise::MakeKernel(RuntimeRandom& random, std::int32_t count)
{
    std::array<Vector4, kMaxKernel> kernel{};
    for (std::int32_t index = 0; index < ClampKernelCount(count); ++index)
    {
        const Direction direction = DrawDirection(random);
        kernel[std::size_t(index)] = {direction.x, direction.y, direction.z, 0.0f};
    }
    return kernel;
}
