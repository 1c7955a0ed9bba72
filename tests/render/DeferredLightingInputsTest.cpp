/*
 * Checks the tile masks that record which screen tiles a light's rectangle touches, and the random
 * kernel and normal texels used for occlusion. The mask tests compare tiles with hand-worked
 * ranges and pin the bit layout. The noise tests start each run from a fresh RuntimeRandom,
 * because the results depend on how far its sequence has advanced.
 */
#include "render/LightTileMask.h"
#include "render/OcclusionNoise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(LightTileMaskTest, RectanglesTouchTheirTilesAndNearlyWholeScreensTouchAll)
{
    struct Case
    {
        const char* name;
        // Filled in the order left, right, top, bottom, as fractions of the screen, which may lie
        // outside 0 to 1.
        LightScreenRect rect;
        // Column and row ranges expected, end excluded; all ones when all is set.
        std::uint32_t x0, x1, y0, y1;
        bool all;
    };
    // Scale x by 16 columns and y by 8 rows: 0.9 * 16 = 14.4 starts at column 14. An end exactly
    // on a tile edge leaves out the next tile (0.875 * 8 = 7 ends before row 7), yet a zero-size
    // rectangle still gets one tile. A rectangle reaching the inner edge of the border tiles on
    // all four sides sets the whole mask; 0.93 * 16 = 14.88 misses column 15, so nothing is
    // widened.
    const Case cases[] = {
        {"inside one cell", {0.51f, 0.52f, 0.26f, 0.27f}, 8, 9, 2, 3, false},
        {"zero size on a tile edge", {0.5f, 0.5f, 0.25f, 0.25f}, 8, 9, 2, 3, false},
        {"off the left and top", {-0.5f, 0.1f, -1.0f, 0.1f}, 0, 2, 0, 1, false},
        {"right and bottom edges", {0.9f, 1.0f, 0.8f, 1.0f}, 14, 16, 6, 8, false},
        {"over the whole screen", {0.0f, 1.0f, 0.0f, 1.0f}, 0, 16, 0, 8, true},
        {"all but a thin border", {0.0625f, 0.9375f, 0.125f, 0.875f}, 0, 16, 0, 8, true},
        {"a hair short on the right", {0.0625f, 0.93f, 0.125f, 0.875f}, 1, 15, 1, 7, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const LightTileMask mask = LightTileMask::FromScreenRect(test.rect);
        if (test.all)
        {
            EXPECT_EQ(mask, LightTileMask::AllTiles());
            continue;
        }
        for (std::uint32_t row = 0; row < LightTileMask::kRows; ++row)
            for (std::uint32_t column = 0; column < LightTileMask::kColumns; ++column)
            {
                const bool inside = column >= test.x0 && column < test.x1 && row >= test.y0 && row < test.y1;
                EXPECT_EQ(mask.Has(column, row), inside) << column << ", " << row;
            }
    }
}

TEST(LightTileMaskTest, CellsNumberRowByRowInWordsOfTwoRows)
{
    EXPECT_EQ(LightTileMask::Cell(0, 0).words, (std::array<std::uint32_t, 4>{1u, 0, 0, 0}));
    EXPECT_EQ(LightTileMask::Cell(15, 1).words, (std::array<std::uint32_t, 4>{0x80000000u, 0, 0, 0}));
    // Bit index is row * 16 + column: 6 * 16 + 3 = 99, which is word 3, bit 3, hence 8.
    EXPECT_EQ(LightTileMask::Cell(3, 6).words, (std::array<std::uint32_t, 4>{0, 0, 0, 8u}));
    LightTileMask joined = LightTileMask::Cell(0, 0);
    joined |= LightTileMask::Cell(3, 6);
    EXPECT_TRUE(joined.Has(0, 0) && joined.Has(3, 6) && !joined.Has(1, 0));
}

TEST(OcclusionNoiseTest, KernelHoldsUnitVectorsForItsClampedCountAndZerosAfter)
{
    for (std::int32_t wanted : {16, 32, 2, 40})
    {
        SCOPED_TRACE(wanted);
        RuntimeRandom random;
        const auto kernel = OcclusionNoise::MakeKernel(random, wanted);
        // The kernel is filled to the clamped count, not the wanted one: asking for 2 gives 4 unit
        // vectors.
        const std::int32_t count = OcclusionNoise::ClampKernelCount(wanted);
        for (std::int32_t index = 0; index < std::int32_t(kernel.size()); ++index)
        {
            const Vector4& v = kernel[std::size_t(index)];
            EXPECT_EQ(v.w, 0.0f);
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            EXPECT_NEAR(length, index < count ? 1.0f : 0.0f, 1e-5f) << index;
        }
    }
    EXPECT_EQ(OcclusionNoise::ClampKernelCount(2), 4);
    EXPECT_EQ(OcclusionNoise::ClampKernelCount(40), 32);
}

TEST(OcclusionNoiseTest, NormalTexelsComeFromTheRuntimeSequenceAndStayInRange)
{
    RuntimeRandom random;
    const std::vector<std::uint8_t> texels = OcclusionNoise::MakeNormalTexels(random);
    ASSERT_EQ(texels.size(), 128u * 128u * 4u);
    // The runtime's first three values from its start are 41, 18467, 6334.
    const double a = 1 - 41 / 16384.0, b = 1 - 18467 / 16384.0, c = 1 - 6334 / 16384.0;
    // Normalizing and then truncating to bytes gives 235, 113 and 193 for the first texel.
    const double scale = 1 / std::sqrt(a * a + b * b + c * c);
    EXPECT_EQ(texels[0], std::uint8_t(255 * (0.5 + 0.5 * a * scale)));
    EXPECT_EQ(texels[1], std::uint8_t(255 * (0.5 + 0.5 * b * scale)));
    EXPECT_EQ(texels[2], std::uint8_t(255 * (0.5 + 0.5 * c * scale)));
    for (std::size_t texel = 0; texel < texels.size(); texel += 4)
    {
        EXPECT_EQ(texels[texel + 3], 0u);
        double lengthSquared = 0;
        for (int channel = 0; channel < 3; ++channel)
        {
            const double component = texels[texel + channel] / 255.0 * 2 - 1;
            lengthSquared += component * component;
        }
        // Truncation lowers a component by up to 2/255, which can move the squared length by about
        // 0.027.
        ASSERT_NEAR(lengthSquared, 1.0, 0.05) << texel / 4;
    }
    RuntimeRandom again;
    EXPECT_EQ(OcclusionNoise::MakeNormalTexels(again), texels);
}
} // namespace
