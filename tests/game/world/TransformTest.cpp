/*
 * Pins the arithmetic of transforms, cameras and smoothed values with inputs simple enough to work
 * out by hand. Transforms are turned, moved and blended from their default axes; the cameras build
 * on the same axes and hand a position and direction to a render camera through ApplyTo. Smoothed
 * values are given a target first and then stepped by Update, once for each of their two modes.
 */
#include "game/world/CameraTransform.h"
#include "game/world/SmoothedValue.h"
#include "game/world/Transform.h"

#include "render/Camera.h"

#include <gtest/gtest.h>

namespace
{
constexpr float kTransformHalfPi = 1.5707964f;

// Compares x, y and z; w is ignored.
void ExpectTransformVector(const Vector4& actual, const Vector4& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(Transform, TurnsAboutItsOwnAxes)
{
    // A new transform has forward +z and up +y. Each quarter turn leaves its own axis alone, so
    // checking forward and up together fixes both the axis and the sense of the turn.
    struct Case
    {
        const char* what;
        void (Transform::*turn)(float);
        Vector4 forward;
        Vector4 up;
    };
    const Case cases[] = {
        {"yaw", &Transform::RotateAroundUp, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"roll", &Transform::RotateAroundForward, {0, 0, 1, 0}, {-1, 0, 0, 0}},
        {"pitch", &Transform::RotateAroundSide, {0, 1, 0, 0}, {0, 0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Transform transform;
        (transform.*c.turn)(kTransformHalfPi);
        ExpectTransformVector(transform.forward, c.forward);
        ExpectTransformVector(transform.up, c.up);
    }
}

TEST(Transform, MovesAlongItsAxesAndTheUnnormalisedSide)
{
    Transform transform;
    // A forward of length 2 doubles whatever is scaled by it: MoveForward(1.5) goes 3 along z, and
    // MoveSide(1) goes 2 along -x.
    transform.forward = {0, 0, 2, 0};
    transform.MoveForward(1.5f);
    transform.MoveUp(-1.0f);
    transform.MoveSide(1.0f);
    transform.Move({0.5f, 0.5f, 0.5f, 0.0f});
    // forward x up = (-2, 0, 0).
    ExpectTransformVector(transform.position, {-1.5f, -0.5f, 3.5f, 0});
}

TEST(Transform, BlendSetsPastOneAndKeepsAtZero)
{
    const Vector4 position = {4, 0, 0, 0};
    const Vector4 forward = {1, 0, 0, 0};
    const Vector4 up = {0, 0, -1, 0};
    Transform kept;
    kept.BlendTo(position, forward, up, 0.0f);
    ExpectTransformVector(kept.forward, {0, 0, 1, 0});
    ExpectTransformVector(kept.position, {0, 0, 0, 0});

    Transform set;
    // A share above one copies the target instead of overshooting; plain interpolation would put x
    // at 6, not 4.
    set.BlendTo(position, forward, up, 1.5f);
    EXPECT_EQ(set.forward.x, 1.0f);
    EXPECT_EQ(set.up.z, -1.0f);
    EXPECT_EQ(set.position.x, 4.0f);

    // Halfway the axes are not renormalised.
    Transform half;
    half.BlendForward(forward, 0.5f);
    ExpectTransformVector(half.forward, {0.5f, 0, 0.5f, 0});
}

TEST(CameraTransform, HandsTheRendererItsAxesAndAClampedFieldOfView)
{
    struct Case
    {
        float given;
        float handed;
    };
    // The angle is held between 1 and 89 degrees; the three cases lie above, below and inside that
    // range.
    for (const Case c : {Case{120.0f, 89.0f}, Case{0.0f, 1.0f}, Case{30.0f, 30.0f}})
    {
        CameraTransform transform;
        transform.SetFieldOfView(c.given);
        transform.position = {1, 2, 3, 0};
        transform.RotateAroundUp(kTransformHalfPi);
        Camera camera;
        // Cleared first, so a set flag afterwards can only come from ApplyTo.
        camera.dirty = false;
        transform.ApplyTo(camera);
        EXPECT_EQ(camera.fieldOfView, c.handed);
        EXPECT_TRUE(camera.dirty);
        EXPECT_EQ(camera.position.z, 3.0f);
        ExpectTransformVector(camera.direction, {1, 0, 0, 0});
    }
    EXPECT_EQ(CameraTransform().GetFieldOfView(), 30.0f);
}

TEST(CameraTransform, OrbitLooksAtItsPositionFromBehind)
{
    OrbitCamera orbit;
    // The orbit's position is the point looked at. The camera stands 100 back along the view
    // direction, which also magnifies the rounding of the angles and calls for a wider tolerance.
    orbit.position = {0, 0, 0, 0};
    orbit.pitch = 0.0f;
    orbit.yaw = kTransformHalfPi;
    Camera camera;
    orbit.ApplyTo(camera);
    ExpectTransformVector(camera.position, {-100, 0, 0, 0}, 1e-4f);
    ExpectTransformVector(camera.direction, {1, 0, 0, 0});

    orbit.PlaceFacingZ(10.0f);
    ExpectTransformVector(orbit.position, {10, 0, 0, 0}, 1e-5f);
}

TEST(SmoothedValue, PhysicalModeLandsOnTheTargetWithNoSpeedLeft)
{
    SmoothedValue value;
    value.InitTimed(0.0f, true, 2.0f);
    value.SetTarget(10.0f);
    // To cover 10 in 2 seconds and end at rest takes a starting speed of 2 x 10 / 2 = 10 and a
    // braking of 2 x 10 / 4 = 5.
    EXPECT_EQ(value.GetAcceleration(), 5.0f);
    EXPECT_EQ(value.GetVelocity(), 10.0f);
    // The speed drops before the value moves, so the first step covers 5, where the exact curve
    // would give 7.5. In the second step the speed reaches zero and the value is put on the target
    // rather than left at 5.
    EXPECT_EQ(value.Update(1.0f), 5.0f);
    EXPECT_EQ(value.GetVelocity(), 5.0f);
    EXPECT_EQ(value.Update(1.0f), 10.0f);
    EXPECT_EQ(value.GetVelocity(), 0.0f);
    EXPECT_TRUE(value.AtTarget());

    // Downwards too, and a zero time jumps.
    value.SetTarget(6.0f);
    EXPECT_LT(value.Update(0.5f), 10.0f);
    value.SetTime(0.0f);
    // With no time to spend, SetTarget itself moves the value; no Update is needed.
    value.SetTarget(-3.0f);
    EXPECT_EQ(value.GetCurrent(), -3.0f);
}

TEST(SmoothedValue, ExponentialModeTakesAShareAndSnapsWhenClose)
{
    SmoothedValue value;
    value.Init(0.0f, false);
    value.SetTarget(10.0f);
    // The share is the frame time times 33.3333, here about a half.
    EXPECT_NEAR(value.Update(0.015f), 10.0f * 0.015f * 33.3333f, 1e-4f);
    // A long frame goes the whole way, no further.
    EXPECT_EQ(value.Update(1.0f), 10.0f);
    value.Reset(1.0f);
    // A share of about 0.03 would leave most of the 0.0005 gap; so small a gap is closed in one
    // step.
    value.SetTarget(1.0005f);
    EXPECT_EQ(value.Update(0.001f), 1.0005f);
}
