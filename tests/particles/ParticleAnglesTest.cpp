/*
 * Tests integer angle helpers in which a full turn is 256 units and a quarter turn 64, along with
 * the heading of a matrix in radians and the crossing of a segment with a row. The sine test goes
 * from angle to value; the arc tangent, direction and slope tests cover the way back from a vector
 * to an angle. The functions are called directly, without a fixture.
 */
#include "particles/ParticleAngles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

TEST(ParticleAngles, FastSineHitsTheQuarterTurnsAndRepeatsEveryTurn)
{
    struct Case
    {
        std::int32_t angle;
        float sine;
        float cosine;
    };
    for (const Case c : {Case{0, 0.0f, 1.0f}, Case{64, 1.0f, 0.0f}, Case{-64, -1.0f, 0.0f}, Case{128, 0.0f, -1.0f},
                         Case{192, -1.0f, 0.0f}})
    {
        // Quarter turns are held to 2e-6, far tighter than the 1.1e-3 allowed for general angles
        // below. -64 and 192 are the same direction and expect the same pair.
        const SineCosine sc = SinCos256(c.angle);
        EXPECT_NEAR(sc.sine, c.sine, 2e-6f) << c.angle;
        EXPECT_NEAR(sc.cosine, c.cosine, 2e-6f) << c.angle;
    }
    for (std::int32_t angle : {0, 1, 37, 64, 200, 255})
    {
        for (std::int32_t turns : {-3, -1, 1, 1000000})
        {
            // Compared exactly, so added turns may bring in no rounding: 37 - 3 * 256 = -731 has
            // to land on 37 again. The largest sum, 255 + 256000000, still fits in 32 bits.
            const SineCosine a = SinCos256(angle);
            const SineCosine b = SinCos256(angle + turns * 256);
            EXPECT_EQ(a.sine, b.sine) << angle;
            EXPECT_EQ(a.cosine, b.cosine) << angle;
        }
    }
    // The approximation stays within 0.0011 of the true sine.
    for (std::int32_t angle = 0; angle < 256; ++angle)
    {
        const double radians = angle * 2.0 * std::numbers::pi / 256.0;
        EXPECT_NEAR(SinCos256(angle).sine, std::sin(radians), 1.1e-3) << angle;
        EXPECT_NEAR(SinCos256(angle).cosine, std::cos(radians), 1.1e-3) << angle;
    }
    // INT_MIN is a multiple of 256 and so equals angle 0. It has no positive counterpart in 32
    // bits, so a reduction that negates it would overflow.
    EXPECT_EQ(SinCos256(INT_MIN).sine, SinCos256(0).sine);
}

TEST(ParticleAngles, ArcTangentTableRoundsTheArcTangent)
{
    // The index is the slope times 256 and runs from 0 to 256 with both ends included, hence 257
    // entries. Entry 128 is atan(0.5), about 18.9 units, stored as 19.
    ASSERT_EQ(ArcTangentTable256.size(), 257u);
    for (std::size_t i = 0; i < ArcTangentTable256.size(); ++i)
        EXPECT_EQ(ArcTangentTable256[i], std::lround(std::atan(i / 256.0) * 256.0 / (2.0 * std::numbers::pi))) << i;
    EXPECT_EQ(ArcTangentTable256.front(), 0);
    EXPECT_EQ(ArcTangentTable256.back(), 32);
}

TEST(ParticleAngles, DirectionRunsFromPlusYTowardsPlusX)
{
    struct Case
    {
        std::int32_t x0, y0, x1, y1;
        std::uint8_t expected;
    };
    // (1000, 100) lies 4 units off +X, so 64 - 4 = 60; its mirror (-1000, 100) gives 192 + 4 =
    // 196. A zero vector answers 64, as +X does. (-10, 1000) is just left of +Y and has to give 0,
    // not 256.
    for (const Case c : {Case{0, 0, 1, 0, 64}, Case{0, 0, 0, 1, 0}, Case{0, 0, 0, -1, 128}, Case{0, 0, -1, 0, 192},
                         Case{0, 0, 1, 1, 32}, Case{0, 0, 0, 0, 64}, Case{0, 0, 1, -1, 96}, Case{0, 0, -1, -1, 160},
                         Case{0, 0, -1, 1, 224}, Case{5, 5, 6, 6, 32}, Case{0, 0, 1000, 100, 60},
                         Case{0, 0, 100, 1000, 4}, Case{0, 0, -1000, 100, 196}, Case{0, 0, -100, 1000, 252},
                         Case{0, 0, 100, -1000, 124}, Case{0, 0, -1000, -100, 188}, Case{0, 0, 1000, -100, 68},
                         Case{0, 0, -100, -1000, 132}, Case{0, 0, -10, 1000, 0}})
        EXPECT_EQ(DirectionAngle256(c.x0, c.y0, c.x1, c.y1), c.expected)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    EXPECT_EQ(DirectionAngle256FromDelta(1, 1), 32);
    // DirectionAngle256 gives 128 for a step of (0, -1), so the two functions read their arguments
    // differently and cannot be swapped for each other.
    EXPECT_EQ(DirectionAngle256FromDelta(0, -1), 192);
}

TEST(ParticleAngles, HugeVectorsAreReducedAndAnAxisLeftAfterwardsStillAnswers)
{
    // Reduced by 256 before the table, so nothing overflows.
    EXPECT_EQ(DirectionAngle256(0, 0, 0x7FFFFFF, 0x7FFFFFF), 32);
    // 0x7FFFFFF is 134217727, too large to multiply by 256 in 32 bits. Reduced it is 524287, and
    // that product fits.
    EXPECT_EQ(DirectionAngle256(0, 0, -0x7FFFFFF, -0x7FFFFFF), 160);
    // The small component becomes 0 on reduction: the axis it lies on.
    EXPECT_EQ(DirectionAngle256(0, 0, 100, 0x7FFFFFF), 0);
    // 100 is smaller than 256, so it reduces to 0 with either sign.
    EXPECT_EQ(DirectionAngle256(0, 0, 0x7FFFFFF, -100), 64);
    EXPECT_EQ(DirectionAngle256(0, 0, -0x7FFFFFF, 100), 192);
    EXPECT_EQ(SlopeAngle256(0x7FFFFFF, 100), 0);
    EXPECT_EQ(SlopeAngle256(100, -0x7FFFFFF), -64);
    // Coordinates from INT_MIN to INT_MAX wrap in 32 bits, as real
    // coordinates scaled by 1000 may.
    EXPECT_EQ(DirectionAngle256(INT_MIN, 0, INT_MAX, 0), 192);
    // INT_MIN - INT_MAX wraps to 1, a step towards +Y, so the answer is 0. In the x case above the
    // difference wraps to -1, hence 192.
    EXPECT_EQ(DirectionAngle256(0, INT_MAX, 0, INT_MIN), 0);
}

TEST(ParticleAngles, SlopeIsTheSignedElevation)
{
    struct Case
    {
        std::int32_t run, rise;
        std::int8_t expected;
    };
    // Run 0 is straight up or down and gives the limits 64 and -64. (100, 1000) is 4 units short
    // of vertical, so 60.
    for (const Case c : {Case{1, 1, 32}, Case{1, -1, -32}, Case{0, 5, 64}, Case{7, 0, 0}, Case{0, -5, -64},
                         Case{1000, 100, 4}, Case{100, 1000, 60}, Case{100, -1000, -60}, Case{1000, -100, -4}})
        EXPECT_EQ(SlopeAngle256(c.run, c.rise), c.expected) << c.run << "," << c.rise;
    // A negative run is outside the contract, but stays within the table.
    EXPECT_EQ(SlopeAngle256(-5, 5), 64);
}

TEST(ParticleAngles, HeadingOfTheFirstColumn)
{
    // The 9s in the fourth row must not affect the heading.
    const Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {9, 9, 9, 1}}};
    EXPECT_EQ(HeadingOfMatrix(identity).x, 0.0f);
    const Matrix4 nearIdentity = {{{1, 0.0005f, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    EXPECT_EQ(HeadingOfMatrix(nearIdentity).x, 0.0f);
    // Column 0 = (0, 1, 0): a quarter turn; (0, -2, 0): minus one.
    const Matrix4 quarter = {{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    EXPECT_NEAR(HeadingOfMatrix(quarter).x, std::numbers::pi_v<float> / 2, 1e-6f);
    // Column 0 has length 2 here, so the heading may not depend on scale.
    const Matrix4 back = {{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    EXPECT_NEAR(HeadingOfMatrix(back).x, -std::numbers::pi_v<float> / 2, 1e-6f);
    // The second argument supplies the sign. -0.0f does not count as negative, so the result is pi
    // and not -pi.
    EXPECT_NEAR(SignedArcCos(-1.0f, -0.0f), std::numbers::pi_v<float>, 1e-6f);
    EXPECT_NEAR(SignedArcCos(0.0f, -1.0f), -std::numbers::pi_v<float> / 2, 1e-6f);
}

TEST(ParticleAngles, SegmentCrossingARow)
{
    struct Case
    {
        const char* what;
        float x0, y0, x1, y1, row;
        bool crosses;
        float x;
    };
    // x may run from 0 to 20. A horizontal segment does not cross even when it lies on the row,
    // while an end point on the row does. In the falling case y = 10 - x reaches 4 at x = 6.
    for (const Case c : {Case{"horizontal", 0, 5, 10, 5, 5, false, 0}, Case{"row beyond", 0, 0, 10, 10, 11, false, 0},
                         Case{"vertical", 4, 0, 4, 10, 3, true, 4},
                         Case{"vertical outside", 40, 0, 40, 10, 3, false, 0},
                         Case{"steep", 2, 0, 2.1f, 10, 5, true, 2.05f}, Case{"diagonal", 0, 0, 10, 10, 4, true, 4},
                         Case{"end point", 0, 0, 10, 10, 10, true, 10}, Case{"falling", 0, 10, 10, 0, 4, true, 6}})
    {
        float x = -1.0f;
        float y = -1.0f;
        const bool crosses = IntersectSegmentWithRow(c.x0, c.y0, c.x1, c.y1, c.row, 0.0f, 20.0f, x, y);
        EXPECT_EQ(crosses, c.crosses) << c.what;
        if (c.crosses)
        {
            EXPECT_FLOAT_EQ(x, c.x) << c.what;
            EXPECT_EQ(y, c.row) << c.what;
        }
    }
    // Outside the range the general case still hands out its x.
    float x = -1.0f;
    float y = -1.0f;
    // x is written although the answer is false, and y keeps its preset, so a caller has to go by
    // the return value.
    EXPECT_FALSE(IntersectSegmentWithRow(0, 0, 10, 10, 4, 5, 20, x, y));
    EXPECT_FLOAT_EQ(x, 4.0f);
    EXPECT_EQ(y, -1.0f);
}
