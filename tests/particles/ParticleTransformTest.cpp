/*
 * Checks the matrix and vector maths behind particle drawing against hand-worked numbers and a
 * double-precision reference. Points are row vectors with the translation in row 3, and the
 * rotation calls take angles of 256 units to the turn, so 64 is a quarter turn. Most of the state
 * lives in one shared particle state: a test sets the current matrix, turns, pushes, composes or
 * projects with it, and reads it back. Later checks in a test often start from the matrix the
 * earlier ones left, so their order matters.
 */
#include "support/ParticleStateTest.h"

#include "particles/ParticleAngles.h"
#include "particles/ParticleCamera.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleOrientation.h"
#include "particles/ParticleRotation.h"
#include "particles/ParticleVectors.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// Row 3 carries the offset because a point multiplies the matrix from the left: a w of 1 adds the
// offset, a w of 0 leaves it out.
Matrix4 Translation(float x, float y, float z)
{
    Matrix4 m = IdentityMatrix();
    m.rows[3] = {x, y, z, 1.0f};
    return m;
}

// A tolerance of 0 demands equal values, and a NaN fails at any tolerance.
void ExpectNear(const Vector4& actual, const Vector4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// The full formula, in double, for angles in 256 units.
Matrix4 ReferenceRotation(double yaw, double pitch, double roll)
{
    // 64 units give pi / 2. Working in double and rounding only in the final cast keeps the
    // reference's own error well below the tolerances used.
    const double k = 2.0 * std::numbers::pi / 256.0;
    const double sy = std::sin(yaw * k), cy = std::cos(yaw * k);
    const double sp = std::sin(pitch * k), cp = std::cos(pitch * k);
    const double sr = std::sin(roll * k), cr = std::cos(roll * k);
    const auto f = [](double v) { return static_cast<float>(v); };
    return {{{f(cy * cr + sy * sp * sr), f(-sy * cr + cy * sp * sr), f(-cp * sr), 0.0f},
             {f(sy * cp), f(cy * cp), f(sp), 0.0f},
             {f(cy * sr - sy * sp * cr), f(-sy * sr - cy * sp * cr), f(cp * cr), 0.0f},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
}

class ParticleTransformTest : public ParticleStateTest
{
};
} // namespace

TEST_F(ParticleTransformTest, YawAloneIsExactlyTheTurnAboutZ)
{
    Matrix4 m = IdentityMatrix();
    // Values outside the 3 x 3 part act as markers. The 7 also shows up in the transformed
    // direction below, whose w becomes 1 x 7.
    m.rows[0].w = 7.0f;
    m.rows[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    BuildRotation256(m, 64, 0, 0);
    // The comparisons are exact: with pitch and roll at zero the sine and cosine must arrive
    // unchanged, without rounding from further products.
    const SineCosine sc = SinCos256(64);
    EXPECT_EQ(m.rows[0].x, sc.cosine);
    EXPECT_EQ(m.rows[0].y, -sc.sine);
    EXPECT_EQ(m.rows[0].z, 0.0f);
    EXPECT_EQ(m.rows[1].x, sc.sine);
    EXPECT_EQ(m.rows[2].z, 1.0f);
    // Only the nine rotation values change.
    EXPECT_EQ(m.rows[0].w, 7.0f);
    EXPECT_EQ(m.rows[3].y, 2.0f);
    // The unit x axis turns to (0, -1, 0).
    ExpectNear(TransformDirection(m, {1.0f, 0.0f, 0.0f, 0.0f}), {0.0f, -1.0f, 0.0f, 7.0f});
}

TEST_F(ParticleTransformTest, EveryRotationFormAgreesWithTheFullFormula)
{
    struct Case
    {
        std::int32_t yaw, pitch, roll;
    };
    // The cases cover no turn, yaw alone, yaw with one other angle and all three together, with
    // negative angles and quarter turns among them, so a shortcut for zero angles is held to the
    // same formula.
    for (const Case c : {Case{0, 0, 0}, Case{37, 0, 0}, Case{37, 20, 0}, Case{37, 0, -50}, Case{200, 90, 13},
                         Case{-64, 64, 64}})
    {
        SCOPED_TRACE(testing::Message() << c.yaw << "," << c.pitch << "," << c.roll);
        const Matrix4 expected = ReferenceRotation(c.yaw, c.pitch, c.roll);
        Matrix4 fast = IdentityMatrix();
        BuildRotation256(fast, c.yaw, c.pitch, c.roll);
        Matrix4 library = IdentityMatrix();
        BuildRotation(library, static_cast<float>(c.yaw), static_cast<float>(c.pitch), static_cast<float>(c.roll));
        for (int row = 0; row < 3; ++row)
        {
            // The 256-unit form is allowed a larger error than the float form, 2e-3 against 1e-5.
            ExpectNear(fast.rows[row], expected.rows[row], 2e-3f);
            ExpectNear(library.rows[row], expected.rows[row], 1e-5f);
        }
    }
    // A NaN pitch is not zero: the full form runs and spreads it.
    Matrix4 m = IdentityMatrix();
    // Row 1 z is the sine of the pitch. A shortcut that took the NaN for zero would leave it at 0.
    BuildRotation(m, 10.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_TRUE(std::isnan(m.rows[1].z));
}

TEST_F(ParticleTransformTest, TheStackSavesComposesAndRestores)
{
    // This becomes the parent once pushed; the local matrix then replaces the current one until
    // the two are composed.
    GetParticleMatrix() = Translation(10.0f, 0.0f, 0.0f);
    PushParticleMatrix();
    EXPECT_EQ(GetParticleMatrixDepth(), 1);
    // Local: a quarter turn at (1, 0, 0), placed in the parent's space.
    GetParticleMatrix() = Translation(1.0f, 0.0f, 0.0f);
    SetParticleYaw256(64);
    ComposeParticleMatrix();
    // The quarter turn takes (1, 0, 0) to (0, -1, 0), the local offset moves it to (1, -1, 0) and
    // the parent's to (11, -1, 0). Composing in the other order would turn the parent's offset as
    // well.
    Vector4 point = {1.0f, 0.0f, 0.0f, 1.0f};
    TransformPointByCurrent(point);
    ExpectNear(point, {11.0f, -1.0f, 0.0f, 1.0f});
    // With w at 0 both offsets drop out and only the turn remains.
    Vector4 direction = {1.0f, 0.0f, 0.0f, 0.0f};
    TransformDirectionByCurrent(direction);
    ExpectNear(direction, {0.0f, -1.0f, 0.0f, 0.0f});
    // Popping brings back the parent's matrix, so its x offset is 10 again and not the composed
    // 11.
    PopParticleMatrix();
    EXPECT_EQ(GetParticleMatrixDepth(), 0);
    EXPECT_EQ(GetParticleMatrix().rows[3].x, 10.0f);

    // Eight saved matrices are the most the stack takes; the next test shows the ninth push
    // failing.
    for (int i = 0; i < 8; ++i)
        PushParticleMatrix();
    EXPECT_EQ(GetParticleMatrixDepth(), 8);
}

TEST_F(ParticleTransformTest, NestingBeyondTheStackIsCaught)
{
    // The threadsafe style runs the death test in a freshly started process. Each block resets the
    // state itself, so its depth does not depend on what ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death is expected only in debug builds; with NDEBUG defined the macro just runs the
    // block.
    EXPECT_DEBUG_DEATH(
        {
            ResetParticleStateForTests();
            for (int i = 0; i < 9; ++i)
                PushParticleMatrix();
        },
        "overflow");
    EXPECT_DEBUG_DEATH(
        {
            ResetParticleStateForTests();
            PopParticleMatrix();
        },
        "underflow");
}

TEST_F(ParticleTransformTest, RotationsOfTheCurrentMatrixKeepItsTranslation)
{
    GetParticleMatrix() = Translation(4.0f, 5.0f, 6.0f);
    // Tolerance 0 holds the setter to the very values BuildRotation256 gives for the same angles.
    SetParticleRotation256(32, 16, 8);
    Matrix4 expected = IdentityMatrix();
    BuildRotation256(expected, 32, 16, 8);
    for (int row = 0; row < 3; ++row)
        ExpectNear(GetParticleMatrix().rows[row], expected.rows[row], 0.0f);
    EXPECT_EQ(GetParticleMatrix().rows[3].y, 5.0f);

    // The yaw replaces the earlier 32, 16, 8 turn and is not added to it, so row 0 is that of a
    // plain quarter turn.
    SetParticleYaw(64.0f);
    ExpectNear(GetParticleMatrix().rows[0], {0.0f, -1.0f, 0.0f, 0.0f});
    ResetParticleRotation();
    ExpectNear(GetParticleMatrix().rows[1], {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f);

    // Pre-multiplying turns a point before the matrix moves it.
    PreMultiplyParticleYaw(64.0f);
    // The point turns to (0, -1, 0) first and then moves by (4, 5, 6), which gives (4, 4, 6).
    // Turning after the move would swing the offset round too.
    Vector4 point = {1.0f, 0.0f, 0.0f, 1.0f};
    TransformPointByCurrent(point);
    ExpectNear(point, {4.0f, 4.0f, 6.0f, 1.0f});
    Matrix4 m = Translation(4.0f, 5.0f, 6.0f);
    RotateMatrixByAngles(m, 64.0f, 0.0f, 0.0f);
    ExpectNear(m.rows[0], GetParticleMatrix().rows[0]);
    // Two calls add up: two quarter turns make a half turn, and the x row ends at (-1, 0, 0).
    RotateScratchMatrixByAngles256(64, 0, 0);
    RotateScratchMatrixByAngles256(64, 0, 0);
    ExpectNear(GetParticleScratchMatrix().rows[0], {-1.0f, 0.0f, 0.0f, 0.0f}, 1e-5f);
}

TEST_F(ParticleTransformTest, BillboardsFaceTheCameraThroughItsOrientation)
{
    // A camera orientation that swaps local Y and Z.
    const Matrix4 orientation = {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}};
    // The camera takes radians and keeps 256ths of a turn: pi becomes 128 and -pi / 2 becomes -64.
    SetParticleCamera(ParticleViewport{}, std::numbers::pi_v<float>, -std::numbers::pi_v<float> / 2, orientation, 1.0f,
                      2.0f, 3.0f, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(GetParticleState().cameraYaw, 128.0f);
    EXPECT_FLOAT_EQ(GetParticleState().cameraPitch, -64.0f);
    EXPECT_EQ(GetParticleState().cameraPosition[2], 3.0f);

    GetParticleMatrix() = Translation(7.0f, 8.0f, 9.0f);
    ResetParticleRotation();
    // The orientation replaces only the rotation rows, so the offset (7, 8, 9) stays.
    ApplyParticleCameraRotation();
    ExpectNear(GetParticleMatrix().rows[1], {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f);
    ExpectNear(GetParticleMatrix().rows[3], {7.0f, 8.0f, 9.0f, 1.0f}, 0.0f);

    // Facing: yaw = camera yaw + offset + half a turn, pitch = -(camera
    // pitch + offset).
    SetParticleRotationFacing(true, true, 5.0f, 5.0f, 0.0f, -10.0f, 4.0f);
    // Yaw is 128 - 10 + 128 = 246 and pitch is -(-64 + 4) = 60. The angles 5 and 5 passed in are
    // not used while both facing flags are set.
    Matrix4 expected = IdentityMatrix();
    BuildRotation(expected, 246.0f, 60.0f, 0.0f);
    for (int row = 0; row < 3; ++row)
        ExpectNear(GetParticleMatrix().rows[row], expected.rows[row]);
    // With both flags off the given angles apply as they are, and the camera and the two offsets
    // play no part.
    SetParticleRotationFacing(false, false, 5.0f, 6.0f, 7.0f, -10.0f, 4.0f);
    BuildRotation(expected, 5.0f, 6.0f, 7.0f);
    for (int row = 0; row < 3; ++row)
        ExpectNear(GetParticleMatrix().rows[row], expected.rows[row], 0.0f);
}

TEST_F(ParticleTransformTest, ProjectionMapsClipSpaceToViewportPixels)
{
    const ParticleViewport viewport = {0, 1280, 0, 720};
    // A view-projection that halves x and y, with the particle matrix moving
    // points by (1, 0, 0) first.
    Matrix4 viewProjection = IdentityMatrix();
    viewProjection.rows[0].x = 0.5f;
    viewProjection.rows[1].y = 0.5f;
    GetParticleMatrix() = Translation(1.0f, 0.0f, 0.0f);
    PrepareParticleProjection(viewProjection, viewport);
    struct Case
    {
        Vector4 point;
        Vector4 pixel;
    };
    // The point (1, 2, 0.5) moves to (2, 2, 0.5) and halves to (1, 1, 0.5), the top right corner:
    // pixel (1280, 0), as pixel y grows downwards. Depth passes through and w ends at 0.
    for (const Case c : {Case{{-1, 0, 0, 1}, {640, 360, 0, 0}}, Case{{1, 2, 0.5f, 1}, {1280, 0, 0.5f, 0}},
                         Case{{-3, -2, 0, 1}, {0, 720, 0, 0}}})
    {
        Vector4 v = c.point;
        ProjectToScreen(v);
        ExpectNear(v, c.pixel);
    }
    // The perspective divide by w.
    viewProjection.rows[2].w = 1.0f;
    // Clip w is now the point's z. For (4, 0, 2) it is 2, so x is 4 x 0.5 / 2 = 1 and depth is 2 /
    // 2 = 1.
    viewProjection.rows[3].w = 0.0f;
    GetParticleMatrix() = IdentityMatrix();
    PrepareParticleProjection(viewProjection, {100, 300, 50, 150});
    Vector4 far = {4.0f, 0.0f, 2.0f, 1.0f};
    ProjectToScreen(far);
    // Pixels count from the viewport's own corner: x = 1 lands on its width of 200, and y = 0 on
    // half its height of 100.
    ExpectNear(far, {200.0f, 50.0f, 1.0f, 0.0f});
}

TEST_F(ParticleTransformTest, SunAnglesWrapToBytes)
{
    struct Case
    {
        float yaw, pitch;
        std::uint8_t yawByte, pitchByte;
    };
    // Yaw drops its fraction and gains half a turn: 200 + 128 = 328 wraps to 72. Pitch is cut
    // towards zero and negated: 10.9 gives -10, which wraps to 246, and -3.5 gives 3. NaN and
    // values too large for an integer count as 0.
    for (const Case c : {Case{200.7f, 10.9f, 72, 246}, Case{0.0f, -3.5f, 128, 3}, Case{300.0f, 256.0f, 172, 0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 1e20f, 128, 0}})
    {
        SetParticleSunAngles(c.yaw, c.pitch);
        EXPECT_EQ(GetParticleState().sunYaw, c.yawByte) << c.yaw;
        EXPECT_EQ(GetParticleState().sunPitch, c.pitchByte) << c.pitch;
    }
}

TEST_F(ParticleTransformTest, VectorHelpers)
{
    // The length comes from x, y and z alone, here 5, but w is divided by it too: 10 / 5 = 2. The
    // argument itself is changed as well as returned.
    Vector4 v = {3.0f, 0.0f, 4.0f, 10.0f};
    const Vector4 unit = NormalizeVector3(v);
    ExpectNear(unit, {0.6f, 0.0f, 0.8f, 2.0f}, 0.0f);
    ExpectNear(v, unit, 0.0f);
    // A zero vector stays zero and does not turn into NaN through a division by its length.
    Vector4 zero = {};
    ExpectNear(NormalizeVector3(zero), {}, 0.0f);
    // Squaring 3e38 overflows a float, and the test pins the NaN that results even in w.
    Vector4 huge = {3e38f, 3e38f, 0.0f, 0.0f};
    EXPECT_TRUE(std::isnan(NormalizeVector3(huge).w));

    Matrix4 m = IdentityMatrix();
    BuildRotation256(m, 64, 0, 0);
    // The components are turned in place as a direction: (0, 1, 2) becomes (1, 0, 2).
    float x = 0.0f, y = 1.0f, z = 2.0f;
    RotateComponents(m, x, y, z);
    EXPECT_NEAR(x, 1.0f, 1e-6f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
    EXPECT_EQ(z, 2.0f);
}
