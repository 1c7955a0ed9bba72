/*
 * Checks the camera's matrices and the queries built on them against geometry worked out by hand:
 * lens, stereo, mirror views, frustum corners and pick rays. A test changes the public fields,
 * sets dirty and then either calls Update or lets a query bring the matrices up to date. Points
 * are row vectors, multiplied from the left, so a matrix keeps its translation in row 3. View
 * space looks along negative z, and depth after projection runs from 0 at the near plane to 1 at
 * the far one.
 */
#include "render/Camera.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Compares x, y and z and leaves w out, since positions and directions here carry different w
    // values; ExpectCameraRowsEqual adds the check of w for matrices.
    void ExpectCameraVectorNear(const Vector4& actual, const Vector4& expected, const char* what,
                                float tolerance = 1e-4f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    }

    void ExpectCameraRowsEqual(const Matrix4& actual, const Matrix4& expected, const char* what,
                               float tolerance = 1e-6f)
    {
        for (int row = 0; row < 4; ++row)
        {
            ExpectCameraVectorNear(actual.rows[row], expected.rows[row], what, tolerance);
            EXPECT_NEAR(actual.rows[row].w, expected.rows[row].w, tolerance) << what;
        }
    }

    // Above the ground at (0, 5, 0), looking down at 45 degrees along +z.
    Camera CameraLookingDownAtTheGround()
    {
        Camera camera;
        camera.position = {0, 5, 0, 0};
        // The direction has length sqrt(2) on purpose: Update has to cope with a direction that is
        // not normalised.
        camera.direction = {0, -1, 1, 0};
        camera.dirty = true;
        camera.Update();
        return camera;
    }

    Vector4 ToView(const Camera& camera, const Vector4& point)
    {
        // w is set to 1 whatever the caller passed, because many points here are written with w 0,
        // which would drop the translation.
        return TransformRowVector({point.x, point.y, point.z, 1.0f}, camera.viewMatrix);
    }
}

TEST(Camera, DefaultLensUsesTheFieldOfViewAsTheHalfAngle)
{
    Camera camera;
    EXPECT_FALSE(camera.dirty);
    EXPECT_FLOAT_EQ(camera.nearDistance, 0.1f);
    EXPECT_FLOAT_EQ(camera.farDistance, 4096.0f);
    Matrix4 projection;
    camera.GetProjectionMatrix(projection);
    // With a field of view of 45 degrees taken as the half angle, the scale is 1 / tan(45) = 1.
    // Read as the full angle it would be 1 / tan(22.5), about 2.41.
    EXPECT_NEAR(projection.rows[1].y, 1.0f, 1e-6f);
    EXPECT_NEAR(projection.rows[0].x, 1.0f, 1e-6f);

    // Right-handed: a point ahead of the camera is at negative view z, and
    // near and far depths land on 0 and 1.
    camera.position = {1, 2, 3, 0};
    camera.direction = {0, 0, -2, 0};
    camera.dirty = true;
    camera.Update();
    // The direction has length 2, yet a point 10 units ahead lies at -10, so its length does not
    // scale the view.
    ExpectCameraVectorNear(ToView(camera, {1, 2, -7}), {0, 0, -10}, "ahead");
    ExpectCameraVectorNear(ToView(camera, {2, 2, 3}), {1, 0, 0}, "right");
    for (const float depth : {0.1f, 4096.0f})
    {
        const Vector4 clip = TransformRowVector({1, 2, 3 - depth, 1}, camera.viewProjectionMatrix);
        EXPECT_NEAR(clip.z / clip.w, depth < 1.0f ? 0.0f : 1.0f, 1e-4f) << depth;
    }
    Matrix4 product = MultiplyMatrices(camera.viewProjectionMatrix, camera.inverseViewProjectionMatrix);
    ExpectCameraRowsEqual(product, IdentityMatrix(), "inverse", 1e-4f);
}

TEST(Camera, StereoShiftsOnlyBeyondTheThreshold)
{
    Camera mono;
    mono.aspect = 1.5f;
    mono.dirty = true;
    mono.Update();

    // Copies of the mono camera differ from it in the eye settings alone, so any change in a
    // matrix comes from those.
    Camera tiny = mono;
    tiny.eyeOffset = 0.0001f;
    tiny.offAxis = true;
    tiny.dirty = true;
    tiny.Update();
    ExpectCameraRowsEqual(tiny.projectionMatrix, mono.projectionMatrix, "below the threshold");
    ExpectCameraRowsEqual(tiny.viewMatrix, mono.viewMatrix, "below the threshold");

    // Off axis at half the reference width: the eye moves sideways by half
    // the offset and only [2][0] of the projection carries the shift.
    Camera offAxis = mono;
    offAxis.eyeOffset = 0.5f;
    offAxis.convergenceDistance = 10.0f;
    offAxis.backBufferWidth = 960.0f;
    offAxis.offAxis = true;
    offAxis.dirty = true;
    offAxis.Update();
    Matrix4 expected = mono.projectionMatrix;
    // The offset 0.5 is halved to 0.25 by the narrower back buffer, then scaled by near over
    // convergence distance, 0.1 / 10, to give -0.0025. Divided by the near plane's half width of
    // 0.15 this puts about -0.0167 into the projection.
    const float shift = -(0.1f / 10.0f) * 0.25f;
    const float halfWidth = 0.1f * std::tan(45.0f * 3.14159265f / 180.0f) * 1.5f;
    expected.rows[2].x = shift / halfWidth;
    ExpectCameraRowsEqual(offAxis.projectionMatrix, expected, "off axis");
    // direction x up = (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
    ExpectCameraVectorNear(ToView(offAxis, {-0.25f, 0, 0}), {0, 0, 0}, "eye");

    // On axis: the mono projection with row 3 moved by e x row 0.
    Camera onAxis = mono;
    onAxis.eyeOffset = 0.5f;
    onAxis.dirty = true;
    onAxis.Update();
    expected = mono.projectionMatrix;
    // On axis the whole offset counts: rows[0].x is 1 / 1.5, so row 3 moves by 0.5 x 0.667 =
    // 0.333.
    expected.rows[3].x += 0.5f * expected.rows[0].x;
    ExpectCameraRowsEqual(onAxis.projectionMatrix, expected, "on axis");
}

TEST(Camera, ReflectionMirrorsThePlacementAndTheView)
{
    Camera camera = CameraLookingDownAtTheGround();
    // The plane is the normal in x, y, z and the distance along it in w. This normal has length 2
    // and must be normalised first, or the eye would not land at y = -5.
    ASSERT_TRUE(camera.SetReflection({0, 2, 0, 0}, 1.0f, 500.0f, false));
    // SetReflection updates the matrices itself, so the caller need not call Update.
    EXPECT_FALSE(camera.dirty);
    ExpectCameraVectorNear(camera.position, {0, -5, 0}, "position");
    ExpectCameraVectorNear(camera.direction, {0, 1, 1}, "direction");
    ExpectCameraVectorNear(camera.up, {0, -1, 0}, "up");
    EXPECT_FLOAT_EQ(camera.nearDistance, 1.0f);
    EXPECT_FLOAT_EQ(camera.farDistance, 500.0f);
    // A world point seen through the mirror lands where its mirror image
    // stood before: (0, 3, 2) is seen as (0, -3, 2) from the unmirrored eye.
    const Camera original = CameraLookingDownAtTheGround();
    ExpectCameraVectorNear(ToView(camera, {0, 3, 2}), ToView(original, {0, -3, 2}), "mirrored view");

    // A plane with no normal cannot mirror anything.
    const Camera before = camera;
    // The refused call reports false and must leave the camera as the first reflection left it.
    EXPECT_FALSE(camera.SetReflection({0, 0, 0, 3}, 1.0f, 500.0f, true));
    ExpectCameraVectorNear(camera.position, before.position, "untouched");
    EXPECT_FLOAT_EQ(camera.nearDistance, before.nearDistance);
}

TEST(Camera, ObliqueReflectionClipsAtTheMirrorPlane)
{
    Camera camera = CameraLookingDownAtTheGround();
    // The water plane y = 2.
    ASSERT_TRUE(camera.SetReflection({0, 1, 0, 2}, 1.0f, 4096.0f, true));
    // The points differ in x and in distance from the eye but share depth 0, which an ordinary
    // near plane across the view could not give them. The mirror plane has taken the near plane's
    // place.
    for (const Vector4& onPlane : {Vector4{0, 2, 6, 1}, Vector4{3, 2, 10, 1}, Vector4{-4, 2, 20, 1}})
    {
        const Vector4 clip = TransformRowVector(onPlane, camera.viewProjectionMatrix);
        EXPECT_NEAR(clip.z / clip.w, 0.0f, 1e-4f) << onPlane.x << ' ' << onPlane.z;
    }
    // Above the water (the side the mirrored eye looks at) lies in front.
    const Vector4 above = TransformRowVector({0, 3, 8, 1}, camera.viewProjectionMatrix);
    // The mirrored eye stands at y = 2 x 2 - 5 = -1, below the water and looking up, so what lies
    // above the plane must have positive depth.
    EXPECT_GT(above.z / above.w, 0.0f);
    Matrix4 product = MultiplyMatrices(camera.viewProjectionMatrix, camera.inverseViewProjectionMatrix);
    ExpectCameraRowsEqual(product, IdentityMatrix(), "inverse", 1e-3f);
}

TEST(Camera, FrustumSliceCornersLieAtTheirViewDepths)
{
    Camera camera;
    camera.position = {10, 0, -4, 0};
    camera.direction = {1, 0, 0, 0};
    camera.aspect = 2.0f;
    camera.dirty = true;

    Vector4 corners[8];
    // No Update comes before this call. The query must refresh the dirty camera itself, since
    // ToView below reads its view matrix.
    camera.GetFrustumSlice(corners, 2.0f, 50.0f);
    const float cx = 2.0f, cy = 1.0f;
    // The order is top left, top right, bottom right, bottom left, near face first. Half the
    // height equals the depth and half the width is twice that, so the first corner is (-4, 2, -2)
    // and the fifth (-100, 50, -50).
    const Vector4 expected[8] = {{-cx * 2, cy * 2, -2}, {cx * 2, cy * 2, -2}, {cx * 2, -cy * 2, -2},
                                 {-cx * 2, -cy * 2, -2}, {-cx * 50, cy * 50, -50}, {cx * 50, cy * 50, -50},
                                 {cx * 50, -cy * 50, -50}, {-cx * 50, -cy * 50, -50}};
    for (int i = 0; i < 8; ++i)
        ExpectCameraVectorNear(ToView(camera, corners[i]), expected[i], "slice corner", 2e-3f);

    // The default camera's near corners are 0.1 x sqrt(3) from the eye.
    Camera standard;
    standard.GetFrustumCorners(corners);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(std::sqrt(Dot3(corners[i], corners[i])), 0.1f * std::sqrt(3.0f), 1e-5f) << i;
    // Corner 7 lies on the far face; the tolerance is wide because floats near 4096 are coarse.
    EXPECT_NEAR(ToView(standard, corners[7]).z, -4096.0f, 0.05f);
}

TEST(Camera, PickRaysRunThroughTheirPixel)
{
    Camera camera;
    camera.position = {1, 1, 1, 0};
    camera.direction = {0, 0, -3, 0};
    camera.backBufferWidth = 800.0f;
    camera.backBufferHeight = 600.0f;
    camera.aspect = 800.0f / 600.0f;
    camera.dirty = true;

    Vector4 origin, ray;
    // The middle of 800 x 600 gives the view direction at unit length, although the camera's
    // direction has length 3.
    camera.GetPickRay(400.0f, 300.0f, origin, ray);
    ExpectCameraVectorNear(origin, {1, 1, 1}, "origin");
    ExpectCameraVectorNear(ray, {0, 0, -1}, "centre");

    // The top-left pixel corner looks along the view volume's edge.
    camera.GetPickRay(0.0f, 0.0f, origin, ray);
    // Pixel rows count downwards, so row 0 is the top edge, at y = +1. The x part is the aspect,
    // 1.333, to the left.
    const Vector4 edge = Normalize3({-800.0f / 600.0f, 1.0f, -1.0f, 0.0f});
    ExpectCameraVectorNear(ray, edge, "corner");

    // A width of 0 cannot be divided by, so the ray falls back to the view direction whatever the
    // pixel.
    camera.backBufferWidth = 0.0f;
    camera.GetPickRay(17.0f, 5.0f, origin, ray);
    ExpectCameraVectorNear(ray, {0, 0, -1}, "no back buffer");
}
