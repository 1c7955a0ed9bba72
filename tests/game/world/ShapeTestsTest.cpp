/*
 * Checks the single ray and distance functions on shapes whose hit distances can be worked out by
 * hand, without files or instances. Most tests walk a table of rays, compare hit or miss first,
 * and look at distance and point only after a hit. The directions are unit vectors, so a distance
 * is also the length travelled along the ray.
 */
#include "game/world/ShapeTests.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr Vector4 kShapeRayX = {1, 0, 0, 0};
constexpr Vector4 kShapeRayY = {0, 1, 0, 0};

void ExpectRayPoint(const Vector4& actual, const Vector4& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct RayCase
{
    const char* what;
    Vector4 origin;
    Vector4 direction;
    float maxLength;
    // When this is false, the distance in the row is only a filler and is not compared.
    bool hit;
    float distance;
};

Matrix4 ShapeRayTranslation(float x, float y, float z)
{
    Matrix4 m = IdentityMatrix();
    m.rows[3] = {x, y, z, 1};
    return m;
}
} // namespace

// The ray ahead enters at 5 - 1 = 4. With length 3.9 the centre at 5 lies beyond 3.9 + 1. With
// length 4.5 and y 0.9 the centre is within 5.5, but the entry at 5 - sqrt(1 - 0.81), about 4.564,
// is not within the length. A start inside counts as a hit at distance 0.
TEST(ShapeRay, Sphere)
{
    // Radius 1 at (5, 0, 0) unless the origin says otherwise.
    const RayCase cases[] = {
        {"ahead", {0, 0, 0, 1}, kShapeRayX, 10, true, 4},
        {"from inside", {5.5f, 0, 0, 1}, kShapeRayY, 10, true, 0},
        {"behind the origin within L + R", {7, 0, 0, 1}, kShapeRayX, 10, false, 0},
        {"centre past L + R", {0, 0, 0, 1}, kShapeRayX, 3.9f, false, 0},
        {"surface past L", {0, 0.9f, 0, 1}, kShapeRayX, 4.5f, false, 0},
        {"passing beside", {0, 1.5f, 0, 1}, kShapeRayX, 10, false, 0},
    };
    for (const RayCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vector4 point;
        float distance = -1;
        ASSERT_EQ(RaySphere(c.origin, c.direction, c.maxLength, {5, 0, 0, 1}, 1, point, distance), c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        // For a start inside the shape this expects the origin itself, not the point where the ray
        // leaves.
        ExpectRayPoint(point, Vector4Sum(c.origin, Vector4Scaled(c.direction, c.distance)));
    }
}

// At y 4.5 the ray passes 0.5 above the end, so it enters the end sphere sqrt(1 - 0.25) before x
// 0. The ray along the axis runs parallel to the side and can only meet the cap, at y -1.
TEST(ShapeRay, Capsule)
{
    // Radius 1 around the segment from the origin to (0, 4, 0), given as a
    // half-length axis scaled by 8.
    const RayCase cases[] = {
        {"side", {-5, 2, 0, 1}, kShapeRayX, 10, true, 4},
        {"end sphere", {-5, 4.5f, 0, 1}, kShapeRayX, 10, true, 5 - std::sqrt(0.75f)},
        {"along the axis into the cap", {0, -5, 0, 1}, kShapeRayY, 10, true, 4},
        {"behind the origin", {5, 2, 0, 1}, kShapeRayX, 10, false, 0},
        {"from inside", {0.5f, 2, 0, 1}, kShapeRayX, 10, true, 0},
        {"past the maximum length", {-5, 2, 0, 1}, kShapeRayX, 3.5f, false, 0},
        {"above the end", {-5, 5.5f, 0, 1}, kShapeRayX, 10, false, 0},
    };
    for (const RayCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vector4 point;
        float distance = -1;
        ASSERT_EQ(RayCapsule(c.origin, c.direction, c.maxLength, {0, 0, 0, 1}, {0, 0.5f, 0, 0}, 1, 8, point,
                             distance),
                  c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        ExpectRayPoint(point, Vector4Sum(c.origin, Vector4Scaled(c.direction, c.distance)));
    }

    // The whole line: in and out, also behind the origin.
    const LineHits through = LineCapsule({5, 2, 0, 1}, kShapeRayX, {0, 0, 0, 1}, {0, 1, 0, 0}, 1, 4);
    // LineCapsule has no length limit and reports negative distances: from x 5 the surfaces at x 1
    // and -1 lie at -4 and -6. The test takes minimum and maximum so that it does not depend on
    // their order.
    ASSERT_EQ(through.count, 2);
    EXPECT_NEAR(std::fmin(through.distances[0], through.distances[1]), -6, 1e-4f);
    EXPECT_NEAR(std::fmax(through.distances[0], through.distances[1]), -4, 1e-4f);
}

TEST(ShapeRay, Cone)
{
    // Apex at the origin opening along +y at 45 degrees.
    const float quarter = 0.7853982f;
    const LineHits across = RayCone({-5, 1, 0, 1}, kShapeRayX, {0, 0, 0, 1}, kShapeRayY, quarter);
    // At height 1 a 45 degree cone has radius 1, so the ray crosses at x -1 and x 1.
    ASSERT_EQ(across.count, 2);
    EXPECT_NEAR(std::fmin(across.distances[0], across.distances[1]), 4, 1e-4f);
    EXPECT_NEAR(std::fmax(across.distances[0], across.distances[1]), 6, 1e-4f);
    // Below the apex only the mirrored half of the cone would be met, and that must not count.
    EXPECT_EQ(RayCone({-5, -1, 0, 1}, kShapeRayX, {0, 0, 0, 1}, kShapeRayY, quarter).count, 0);
    const Vector4 diagonal = Normalize3({1, 1, 0, 0});
    // This ray runs parallel to one side of the cone, so there is a single crossing. With t as the
    // way along x, 1 - t = 0.5 + t gives t = 0.25 and the point (-0.75, 0.75).
    const LineHits parallel = RayCone({-1, 0.5f, 0, 1}, diagonal, {0, 0, 0, 1}, kShapeRayY, quarter);
    ASSERT_EQ(parallel.count, 1);
    ExpectRayPoint(parallel.points[0], {-0.75f, 0.75f, 0, 1});
}

// With radii 2 and 2.005 an exact cone would be hit 0.0025 sooner, well outside the tolerance, so
// the row proves that the base radius is used. Narrowing from 2 to 1 gives 1.5 at y 2, thus 5 -
// 1.5 = 3.5; widening from 1 to 2 gives 1.25 at y 1, thus 3.75. Beyond the ends the spheres
// decide: 1 below the base, radius 2 leaves sqrt(4 - 1).
TEST(ShapeRay, Mirkoid)
{
    // From (0, 0, 0) up the y axis for 4: radius r0 at the base, r1 at the end.
    const struct
    {
        RayCase ray;
        float baseRadius;
        float endRadius;
    } cases[] = {
        {{"near-capsule uses the base radius", {-5, 2, 0, 1}, kShapeRayX, 10, true, 3}, 2, 2.005f},
        {{"narrowing cone", {-5, 2, 0, 1}, kShapeRayX, 10, true, 3.5f}, 2, 1},
        {{"widening cone", {-5, 1, 0, 1}, kShapeRayX, 10, true, 3.75f}, 1, 2},
        {{"end sphere beyond the top", {-5, 4.5f, 0, 1}, kShapeRayX, 10, true, 5 - std::sqrt(0.75f)}, 2, 1},
        {{"base sphere below the bottom", {-5, -1, 0, 1}, kShapeRayX, 10, true, 5 - std::sqrt(3.0f)}, 2, 1},
        {{"along the axis through the apex", {0, -5, 0, 1}, kShapeRayY, 10, true, 3}, 2, 1},
        {{"behind the origin", {5, 2, 0, 1}, kShapeRayX, 10, false, 0}, 2, 1},
        {{"from inside", {0.5f, 2, 0, 1}, kShapeRayX, 10, true, 0}, 2, 1},
        {{"past the maximum length", {-5, 2, 0, 1}, kShapeRayX, 3, false, 0}, 2, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ray.what);
        Vector4 point;
        float distance = -1;
        ASSERT_EQ(RayMirkoid(c.ray.origin, c.ray.direction, c.ray.maxLength, {0, 0, 0, 1}, kShapeRayY, c.baseRadius,
                             c.endRadius, 4, point, distance),
                  c.ray.hit);
        if (c.ray.hit)
        {
            EXPECT_NEAR(distance, c.ray.distance, 1e-4f);
        }
    }
}

TEST(ShapeRay, Box)
{
    // Half extents 1 around (10, 0, 0): the world-to-box matrix moves it home.
    const Matrix4 worldToBox = ShapeRayTranslation(-10, 0, 0);
    // RayBox takes no maximum length, so a hit at 9 is right although the rows carry a length of
    // 1. A ray lying exactly in a face plane counts as a hit.
    const RayCase cases[] = {
        {"face ahead", {0, 0, 0, 1}, kShapeRayX, 1, true, 9},
        {"from inside", {10.5f, 0.5f, 0, 1}, kShapeRayY, 1, true, 0},
        {"behind the origin", {12, 0, 0, 1}, kShapeRayX, 1, false, 0},
        {"beside, parallel", {0, 2, 0, 1}, kShapeRayX, 1, false, 0},
        {"along a face plane", {0, 1, 0, 1}, kShapeRayX, 1, true, 9},
    };
    for (const RayCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vector4 point;
        float distance = 99;
        ASSERT_EQ(RayBox(c.origin, c.direction, worldToBox, {1, 1, 1, 0}, point, distance), c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        // The point comes back in world space, (9, 0, 0) for the first row, although the box is
        // tested in its own space.
        ExpectRayPoint(point, Vector4Sum(c.origin, Vector4Scaled(c.direction, c.distance)));
    }
}

TEST(ShapeRay, SegmentNearSphereAndPointDistance)
{
    // Radius 1.5 around (0, 1, 0); the segment runs along x from -5.
    EXPECT_TRUE(SegmentReachesSphere({0, 1, 0, 1}, {-5, 0, 0, 1}, kShapeRayX, 1.5f, 10));
    EXPECT_FALSE(SegmentReachesSphere({0, 1, 0, 1}, {-5, 0, 0, 1}, kShapeRayX, 1.5f, 2));
    // The line passes at distance 1, yet a radius of 1.0001 does not reach it: the test keeps a
    // small margin. The row before fails because the segment ends at x -3.
    EXPECT_FALSE(SegmentReachesSphere({0, 1, 0, 1}, {-5, 0, 0, 1}, kShapeRayX, 1.0001f, 10));
    // The distance is exactly 5, and the limit itself is not within.
    EXPECT_FALSE(PointWithinDistance({0, 0, 0, 1}, {3, 4, 0, 1}, 5));
    EXPECT_TRUE(PointWithinDistance({0, 0, 0, 1}, {3, 4, 0, 1}, 5.01f));
}
