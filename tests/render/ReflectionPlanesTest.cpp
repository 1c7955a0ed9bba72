/*
 * Checks how a mirror plane is derived from an object's local box, world matrix and world box.
 * Each table case hands PlaneOf a local box and compares the normal and distance it returns; the
 * last call expects a refusal.
 */
#include "render/ReflectionPlanes.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ReflectionPlaneOf, TakesTheThinnestLocalAxisTurnedByTheWorldWithSmallPartsDropped)
{
    const float tilt = 0.03f; // sin of a slight turn about x: below the tolerance
    const float c45 = std::sqrt(0.5f);
    // The tie cases fix the order of preference: x wins over z, and z wins over y.
    const struct
    {
        const char* what;
        Vector4 localMax;
        Matrix4 world;
        Vector4 plane;
    } cases[] = {
        {"thin along x", {0.1f, 2, 2, 0}, IdentityMatrix(), {1, 0, 0, 0}},
        {"thin along y", {2, 0.1f, 2, 0}, IdentityMatrix(), {0, 1, 0, 0}},
        {"thin along z", {2, 2, 0.1f, 0}, IdentityMatrix(), {0, 0, 1, 0}},
        {"x and z tie: x", {1, 2, 1, 0}, IdentityMatrix(), {1, 0, 0, 0}},
        {"y and z tie: z", {2, 1, 1, 0}, IdentityMatrix(), {0, 0, 1, 0}},
        {"slightly tilted z snaps",
         {2, 2, 0.1f, 0},
         {{{1, 0, 0, 0}, {0, std::sqrt(1 - tilt * tilt), tilt, 0}, {0, -tilt, std::sqrt(1 - tilt * tilt), 0},
           {0, 0, 0, 1}}},
         {0, 0, 1, 0}},
        {"tilted z keeps its turn",
         {2, 2, 0.1f, 0},
         {{{1, 0, 0, 0}, {0, c45, c45, 0}, {0, -c45, c45, 0}, {0, 0, 0, 1}}},
         {0, -c45, c45, 0}},
        {"scaled world normalised", {2, 2, 0.1f, 0}, {{{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}}},
         {0, 0, 1, 0}},
    };
    for (const auto& c : cases)
    {
        // World bounds centred on (0, 0, 5): d is the normal's z times 5.
        Vector4 plane;
        // The local minimum is 0, so localMax is the extent itself. For the 45 degree turn the
        // distance is 0.707 x 5 = 3.54.
        ASSERT_TRUE(ReflectionPlanes::PlaneOf(c.world, {0, 0, 0, 0}, c.localMax, {-1, -1, 4, 0}, {1, 1, 6, 0}, plane))
            << c.what;
        EXPECT_NEAR(plane.x, c.plane.x, 1e-6f) << c.what;
        EXPECT_NEAR(plane.y, c.plane.y, 1e-6f) << c.what;
        EXPECT_NEAR(plane.z, c.plane.z, 1e-6f) << c.what;
        EXPECT_NEAR(plane.w, c.plane.z * 5.0f, 1e-5f) << c.what;
    }

    // A world that shrinks the axis below the tolerance leaves no normal.
    Matrix4 tiny = IdentityMatrix();
    // Small parts are dropped before normalising. The other order would turn this row into (0,
    // 0.707, 0.707) and keep a normal.
    tiny.rows[2] = {0, 0.01f, 0.01f, 0};
    Vector4 plane;
    EXPECT_FALSE(ReflectionPlanes::PlaneOf(tiny, {0, 0, 0, 0}, {2, 2, 0.1f, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}, plane));
}
