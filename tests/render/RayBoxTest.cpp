/*
 * Checks the bounding box built from vertex data and the distance at which a ray meets it.
 * BoundsOf turns a flat float list into a VertexBounds, whose box is the extent of the positions
 * widened by 0.1 on each side, and IntersectRayBox takes that box with a ray and a world matrix.
 * Distances count in multiples of the direction vector, with 0 from inside and -1 for a miss.
 */
#include "render/IntersectRayBox.h"
#include "render/VertexBounds.h"

#include "core/RefHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // Laid out for row vectors: the translation sits in the fourth row, and a positive sine turns
    // x towards y. The translation's own w is ignored.
    Matrix4 RayTestMatrix(float cosine, float sine, Vector4 translation)
    {
        Matrix4 m;
        m.rows[0] = {cosine, sine, 0.0f, 0.0f};
        m.rows[1] = {-sine, cosine, 0.0f, 0.0f};
        m.rows[2] = {0.0f, 0.0f, 1.0f, 0.0f};
        m.rows[3] = {translation.x, translation.y, translation.z, 1.0f};
        return m;
    }

    // The stride is passed in bytes and the vertex count is derived: ten floats at five a vertex
    // give a stride of 20 and two vertices.
    RefHolder<VertexBounds> BoundsOf(const std::vector<float>& positions, std::uint32_t floatsPerVertex)
    {
        return RefHolder<VertexBounds>::Adopt(new VertexBounds(
            positions.data(), floatsPerVertex * sizeof(float),
            static_cast<std::uint32_t>(positions.size() / floatsPerVertex)));
    }
}

TEST(VertexBounds, GrowsTheBoxOfThePositionsByATenth)
{
    // Five floats a vertex: the two after the position are not read.
    const auto bounds = BoundsOf({1, 2, 3, 99, -99, -1, 0, 5, -99, 99}, 5);
    // The tenth is an absolute 0.1, not ten percent: the lowest y is 0 and still moves to -0.1.
    EXPECT_FLOAT_EQ(bounds->GetMinimum().x, -1.1f);
    EXPECT_FLOAT_EQ(bounds->GetMinimum().y, -0.1f);
    EXPECT_FLOAT_EQ(bounds->GetMinimum().z, 2.9f);
    EXPECT_FLOAT_EQ(bounds->GetMaximum().x, 1.1f);
    EXPECT_FLOAT_EQ(bounds->GetMaximum().y, 2.1f);
    EXPECT_FLOAT_EQ(bounds->GetMaximum().z, 5.1f);
}

TEST(VertexBounds, NoVerticesLeaveAnInvertedBox)
{
    const auto bounds = BoundsOf({}, 3);
    // The minimum keeps its huge start value and the maximum its negative one. Floats near 1e8 are
    // 8 apart, so the 0.1 is lost in rounding here.
    EXPECT_FLOAT_EQ(bounds->GetMinimum().x, 1e8f - 0.1f);
    EXPECT_FLOAT_EQ(bounds->GetMaximum().z, -1e8f + 0.1f);
}

TEST(IntersectRayBox, DistancesToTheEnclosingBox)
{
    // The unit cube grown to -0.1 .. 1.1.
    const auto cube = BoundsOf({0, 0, 0, 1, 1, 1}, 3);
    const Matrix4 identity = RayTestMatrix(1, 0, {});
    const float half = std::sqrt(0.5f);
    const auto centred = BoundsOf({-1, -1, -1, 1, 1, 1}, 3);
    struct Case
    {
        const char* what;
        const VertexBounds& bounds;
        Matrix4 world;
        Vector4 origin;
        Vector4 direction;
        float expected;
    };
    // From x = -5 the low face at -0.1 is 4.9 away; from x = 5 the high face at 1.1 is 3.9 away.
    // The parallel cases have zero components, which have no finite reciprocal, and a ray lying
    // exactly on a face still counts as a hit.
    const Case cases[] = {
        {"origin inside", *cube, identity, {0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 0}, 0.0f},
        {"along x", *cube, identity, {-5, 0.5f, 0.5f, 1}, {1, 0, 0, 0}, 4.9f},
        {"from the far side", *cube, identity, {5, 0.5f, 0.5f, 1}, {-1, 0, 0, 0}, 3.9f},
        {"pointing away", *cube, identity, {-5, 0.5f, 0.5f, 1}, {-1, 0, 0, 0}, -1.0f},
        {"parallel beside the box", *cube, identity, {-5, 3, 0.5f, 1}, {1, 0, 0, 0}, -1.0f},
        {"parallel on the low y plane", *cube, identity, {-5, 0.0f - 0.1f, 0.5f, 1}, {1, 0, 0, 0}, 4.9f},
        {"parallel on the high z plane", *cube, identity, {-5, 0.5f, 1.0f + 0.1f, 1}, {1, 0, 0, 0}, 4.9f},
        {"origin on an entry plane", *cube, identity, {-0.1f, 0.5f, 0.5f, 1}, {1, 0, 0, 0}, 0.0f},
        {"a denormal component", *cube, identity, {-5, 0.5f, 0.5f, 1}, {1, 1e-40f, 0, 0}, 4.9f},
        {"diagonal", *cube, identity, {-1, -1, -1, 1}, {1, 1, 1, 0}, 0.9f},
        {"in multiples of a long direction", *cube, identity, {-5, 0.5f, 0.5f, 1}, {2, 0, 0, 0}, 2.45f},
        {"translated", *cube, RayTestMatrix(1, 0, {10, 0, 0, 1}), {0, 0.5f, 0.5f, 1}, {1, 0, 0, 0}, 9.9f},
        // Turned 45 degrees about z the box is a diamond |x| + |y| <= 1.556;
        // this ray passes the enclosing box's corner (1.45, 1.45), outside
        // the diamond, and still hits.
        {"rotated", *centred, RayTestMatrix(half, half, {}), {-8.55f, 11.45f, 0, 1}, {1, -1, 0, 0},
         11.45f - 1.1f * std::sqrt(2.0f)},
    };
    // In the rotated case the ray enters the enclosing box's x range at 6.99 and its y range at
    // 9.89. The later entry is the distance, and x is then about 1.34, still below 1.556.
    for (const Case& test : cases)
    {
        // The tolerance is relative above a distance of 1 and a flat 0.002 below it, so 4.9 may be
        // off by about 0.01.
        const float distance = IntersectRayBox(test.bounds, test.origin, test.direction, test.world);
        // The fast reciprocal carries about 12 bits.
        EXPECT_NEAR(distance, test.expected, 2e-3f * std::max(1.0f, std::fabs(test.expected))) << test.what;
    }
}
