/*
 * Checks matrix, quaternion, box and triangle maths against results small enough to work out by
 * hand. Vectors are rows multiplied from the left, so rows 0 to 2 of a matrix are the images of
 * the axes, row 3 is the translation, and in a product the left matrix acts first. Helpers build
 * the inputs and compare the results: ExpectRows exactly, where whole numbers or exact floats come
 * out, and ExpectNear within a tolerance once sines, cosines or rounding take part. The tests
 * share no mutable state, so each can run alone.
 */
#include "core/VectorMath.h"
#include "support/Vector4Operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>

namespace
{
    // Taking the rows as a reference to an array of four lets a caller pass a braced list, a named
    // array or another matrix's rows member. The comparison is exact, so use it only where the
    // arithmetic leaves no rounding.
    void ExpectRows(const Matrix4& m, const Vector4 (&rows)[4])
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.rows[i], rows[i]) << "row " << i;
    }

    Matrix4 Identity()
    {
        return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    }

    // With row vectors the offset belongs in row 3: (0, 0, 0, 1) times Translation(1, 2, 3) gives
    // (1, 2, 3, 1), while a direction with w = 0 is left unmoved.
    Matrix4 Translation(float x, float y, float z)
    {
        Matrix4 m = Identity();
        m.rows[3] = {x, y, z, 1};
        return m;
    }

    // Turns x into y for row vectors.
    Matrix4 QuarterTurnAboutZ()
    {
        // Row 0 is where x goes, (0, 1, 0), and row 1 is where y goes, (-1, 0, 0). The entries are
        // written out rather than computed with sin and cos so that tests can compare exactly.
        return {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    }
}

TEST(VectorMath, TransformAabbMovesAndTurnsTheBox)
{
    struct Case
    {
        const char* name;
        Matrix4 m;
        Vector4 min, max, expectedMin, expectedMax;
    };
    // In the quarter turn, the box's x range 0..2 becomes the y range, and its y range 0..1
    // becomes x from -1 to 0. The corner that was the minimum is no longer one, so the result must
    // be sorted again per axis.
    const Case cases[] = {
        {"identity", Identity(), {0, 0, 0, 1}, {2, 1, 1, 1}, {0, 0, 0, 1}, {2, 1, 1, 1}},
        {"translation", Translation(1, 2, 3), {0, 0, 0, 1}, {2, 1, 1, 1}, {1, 2, 3, 1}, {3, 3, 4, 1}},
        {"quarter turn", QuarterTurnAboutZ(), {0, 0, 0, 1}, {2, 1, 1, 1}, {-1, 0, 0, 1}, {0, 2, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // TransformAabb writes the new box over its two arguments, so each case works on copies of
        // its constant corners.
        Vector4 min = c.min;
        Vector4 max = c.max;
        TransformAabb(c.m, min, max);
        EXPECT_EQ(min, c.expectedMin) << c.name;
        EXPECT_EQ(max, c.expectedMax) << c.name;
    }
}

TEST(VectorMath, OrientationMatrixNormalisesItsAxes)
{
    Matrix4 m;
    // The arguments are up, forward, position and output; they land in rows 1, 2 and 3. Row 0 is
    // the cross product of up and forward, here y x z = x. The position comes in with w = 0 and is
    // stored with w = 1.
    BuildOrientationMatrix({0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 0}, m);
    ExpectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}});

    // Rows of the output may serve as the inputs.
    BuildOrientationMatrix(m.rows[1], m.rows[2], m.rows[3], m);
    ExpectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}});

    // Lengths 3 and 0.5 both shrink or grow to 1, and the position's w of 9 is replaced by 1
    // rather than copied.
    BuildOrientationMatrix({0, 3, 0, 0}, {0, 0, 0.5f, 0}, {5, 6, 7, 9}, m);
    ExpectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}});

    // A zero up vector stays zero and so does the side axis built from it.
    BuildOrientationMatrix({0, 0, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 0}, m);
    ExpectRows(m, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
}

// 1e30 squared is 1e60, beyond the float maximum of about 3.4e38, so the squared length becomes
// infinite. Callers must therefore not expect a huge but finite axis to come out as a unit vector.
TEST(VectorMath, AnInfiniteSquaredLengthNormalisesToNaN)
{
    Matrix4 m;
    BuildOrientationMatrix({1e30f, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, m);
    // NaN never equals itself, so a row comparison would fail even on the expected result; isnan
    // is asked per component. Components that went in as zero turn into NaN as well, while row 2,
    // normalised on its own, stays intact.
    EXPECT_TRUE(std::isnan(m.rows[1].x) && std::isnan(m.rows[1].y) && std::isnan(m.rows[1].z) &&
                std::isnan(m.rows[1].w));
    EXPECT_EQ(m.rows[2], (Vector4{0, 0, 1, 0}));
}

TEST(VectorMath, LookToRotationHoldsTheAxesInItsColumns)
{
    Matrix4 m;
    // Column 2 is the direction negated, (0, 0, -1), column 1 is up, and column 0 is their cross
    // product, up x column 2 = (-1, 0, 0).
    BuildLookToRotation({0, 0, 1, 0}, {0, 1, 0, 0}, m);
    ExpectRows(m, {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}});

    // The direction's w, divided by its length, lands in row 3.
    BuildLookToRotation({0, 0, 2, 4}, {0, 5, 0, 0}, m);
    // The length counts x, y and z only: it is 2 for (0, 0, 2, 4). The w of 4 becomes 4 / 2 = 2
    // and is negated with the rest of the axis, which leaves -2 in row 3.
    ExpectRows(m, {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, -2, 1}});
}

// The factors apply in the order offset, bind, local, parent. Each input has one easily traced
// effect, so a swapped pair would show up in row 3 or in the upper rows.
TEST(VectorMath, BoneMatricesScaleOnlyTheLocalTranslation)
{
    const Matrix4 parent = Translation(1, 0, 0);
    Matrix4 local = QuarterTurnAboutZ();
    local.rows[3] = {0, 2, 0, 1};
    const Matrix4 bind = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
    const Matrix4 offset = Translation(0, 0, 5);
    const Vector4 scale = {3, 3, 3, 1};

    // The origin picks up the local translation (0, 2, 0) scaled by 3, giving (0, 6, 0), then the
    // parent's shift, giving (1, 6, 0). The upper rows have length 2 from the bind matrix, not 6,
    // because the scale does not reach them.
    const Vector4 plainRows[4] = {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {1, 6, 0, 1}};
    // The offset comes before the bind scale, so its 5 along z is doubled to 10; the turn about z
    // leaves that value alone.
    const Vector4 offsetRows[4] = {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {1, 6, 10, 1}};

    Matrix4 withOffset;
    Matrix4 plain;
    ComposeBoneMatrices(parent, local, bind, offset, scale, withOffset, plain);
    ExpectRows(plain, plainRows);
    ExpectRows(withOffset, offsetRows);

    // Writing the result over an input gives the same matrices.
    Matrix4 sharedParent = parent;
    // sharedParent is both an input and the last output, and the other output must still be right
    // too. That holds only if the parent is fully used before its storage is overwritten.
    ComposeBoneMatrices(sharedParent, local, bind, offset, scale, withOffset, sharedParent);
    ExpectRows(sharedParent, plainRows);
    ExpectRows(withOffset, offsetRows);
}

TEST(VectorMath, AnyFloatInvalidFindsNaNInfinityAndHugeValues)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float value;
        bool invalid;
    };
    // The limit of 1e7 itself is valid. 10000001 is the very next float, as floats between 2^23
    // and 2^24 are 1 apart, so these pairs pin the bound on both sides. The smallest denormal and
    // zero are valid as well.
    const Case cases[] = {
        {1e7f, false},          {-1e7f, false},   {10000001.0f, true}, {-10000001.0f, true},
        {infinity, true},       {-infinity, true}, {nan, true},        {-nan, true},
        {std::numeric_limits<float>::denorm_min(), false},             {0.0f, false},
    };
    for (const Case& c : cases)
    {
        // The tested value sits in the second slot behind a harmless zero, so a check that looked
        // at the first float alone would fail here.
        const float values[2] = {0.0f, c.value};
        EXPECT_EQ(AnyFloatInvalid(values, 2), c.invalid) << c.value;
        EXPECT_EQ(AnyFloatInvalid2(values), c.invalid) << c.value;
    }

    float block[16] = {};
    EXPECT_FALSE(AnyFloatInvalid16(block));
    EXPECT_FALSE(AnyFloatInvalid(block, 0));
    // The last of the sixteen slots is used to prove that the scan reaches the end of the block.
    block[15] = nan;
    EXPECT_TRUE(AnyFloatInvalid16(block));
    block[3] = infinity;
    EXPECT_TRUE(AnyFloatInvalid4(block));
    // Only the named count is read.
    EXPECT_FALSE(AnyFloatInvalid3(block));
}

TEST(VectorMath, TriangleAgainstBoxByEverySeparatingAxis)
{
    const Vector4 boxMin = {0, 0, 0, 0};
    const Vector4 boxMax = {1, 1, 1, 0};
    struct Case
    {
        const char* name;
        Vector4 a, b, c;
        bool overlaps;
    };
    // Touching counts as overlap. The plane x + y + z = 3.5 misses because the farthest corner (1,
    // 1, 1) sums to 3, although the bounding boxes overlap; at sum 3 it touches. In the edge cases
    // the slanted edge lies on x + y = 2.5 or 2, against the box's largest 2, and no box face or
    // triangle normal separates the first of them. Swapping two vertices flips the normal, which
    // must not change the answer.
    const Case cases[] = {
        {"inside", {0.2f, 0.2f, 0.2f, 0}, {0.8f, 0.2f, 0.2f, 0}, {0.5f, 0.8f, 0.5f, 0}, true},
        {"in a face plane", {0.2f, 0.2f, 1, 0}, {0.8f, 0.2f, 1, 0}, {0.5f, 0.8f, 1, 0}, true},
        {"around the box", {-5, -5, 0.5f, 0}, {10, -5, 0.5f, 0}, {-5, 10, 0.5f, 0}, true},
        {"beyond a box face", {2, 0, 0, 0}, {3, 0, 0, 0}, {2, 1, 1, 0}, false},
        {"plane misses", {3.5f, 0, 0, 0}, {0, 3.5f, 0, 0}, {0, 0, 3.5f, 0}, false},
        {"plane touches a corner", {3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, true},
        {"plane touches the near corner", {1, -0.5f, -0.5f, 0}, {-0.5f, 1, -0.5f, 0}, {-0.5f, -0.5f, 1, 0}, true},
        {"same, other winding", {-0.5f, 1, -0.5f, 0}, {1, -0.5f, -0.5f, 0}, {-0.5f, -0.5f, 1, 0}, true},
        {"edge passes an edge", {2, 0.5f, 0.5f, 0}, {0.5f, 2, 0.5f, 0}, {2, 2, 0.5f, 0}, false},
        {"edge touches an edge", {2, 0, 0.5f, 0}, {0, 2, 0.5f, 0}, {2, 2, 0.5f, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriangleIntersectsAabb(boxMin, boxMax, c.a, c.b, c.c), c.overlaps) << c.name;
}

TEST(VectorMath, ProductAppliesTheLeftMatrixFirst)
{
    // Turn, then move: the point (1, 0, 0) turns to (0, 1, 0) and moves.
    const Matrix4 product = MultiplyMatrices(QuarterTurnAboutZ(), Translation(5, 6, 7));
    EXPECT_EQ(TransformRowVector({1, 0, 0, 1}, product), (Vector4{5, 7, 7, 1}));
    // Moving first takes the point to (6, 6, 7); the turn then sends x to y and y to -x, giving
    // (-6, 6, 7).
    const Matrix4 reversed = MultiplyMatrices(Translation(5, 6, 7), QuarterTurnAboutZ());
    EXPECT_EQ(TransformRowVector({1, 0, 0, 1}, reversed), (Vector4{-6, 6, 7, 1}));
    ExpectRows(MultiplyMatrices(IdentityMatrix(), QuarterTurnAboutZ()), QuarterTurnAboutZ().rows);
}

TEST(VectorMathTest, DecomposeMatrixSplitsScaleRotationAndTranslation)
{
    // A quarter turn about z, scaled (2, 3, 4), at (5, 6, 7).
    const Matrix4 m = {{{0.0f, 2.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f, 0.0f},
                        {5.0f, 6.0f, 7.0f, 1.0f}}};
    Vector4 scale, translation;
    Matrix4 rotation;
    ASSERT_TRUE(DecomposeMatrix(m, scale, rotation, translation));
    // The scale is the length of each upper row, with 0 in w. Dividing the rows by it leaves the
    // rotation, and the translation is row 3 with its w of 1.
    EXPECT_EQ(scale, (Vector4{2.0f, 3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(translation, (Vector4{5.0f, 6.0f, 7.0f, 1.0f}));
    EXPECT_EQ(rotation.rows[0], (Vector4{0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rotation.rows[1], (Vector4{-1.0f, 0.0f, 0.0f, 0.0f}));

    // A mirror puts its sign on the longest axis.
    const Matrix4 mirrored = {{{-2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                               {0.0f, 0.0f, 0.0f, 1.0f}}};
    ASSERT_TRUE(DecomposeMatrix(mirrored, scale, rotation, translation));
    // The row lengths are 2, 5 and 1 and the determinant is negative, so the longest, y, becomes
    // -5. Dividing row 1 by -5 gives (0, -1, 0), and together with row 0 at (-1, 0, 0) the rest is
    // a true half turn about z without a mirror.
    EXPECT_EQ(scale, (Vector4{2.0f, -5.0f, 1.0f, 0.0f}));
    EXPECT_EQ(rotation.rows[0], (Vector4{-1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rotation.rows[1], (Vector4{0.0f, -1.0f, 0.0f, 0.0f}));

    Matrix4 flat = IdentityMatrix();
    flat.rows[2] = {};
    EXPECT_FALSE(DecomposeMatrix(flat, scale, rotation, translation));
    // The scale is filled in even when the call reports failure, so a caller can see which axis
    // collapsed.
    EXPECT_EQ(scale.z, 0.0f);
}

namespace
{
    constexpr float kHalfPi = 1.57079633f;

    // Compares component by component and prints the whole vector on a miss, so one failing line
    // shows its neighbours too. Pass a smaller tolerance when the expected values are themselves
    // close to the default of 1e-5.
    void ExpectNear(const Vector4& actual, const Vector4& expected, const char* what, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " " << actual;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " " << actual;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " " << actual;
        EXPECT_NEAR(actual.w, expected.w, tolerance) << what << " " << actual;
    }

    void ExpectNearRows(const Matrix4& actual, const Matrix4& expected, const char* what)
    {
        for (int i = 0; i < 4; ++i)
            ExpectNear(actual.rows[i], expected.rows[i], what);
    }

    // The vector part is the axis times sin(angle / 2) and w is cos(angle / 2), so a quarter turn
    // about z gives about (0, 0, 0.7071, 0.7071). The axis must have length 1, or the quaternion
    // will not.
    Vector4 AxisQuaternion(const Vector4& axis, float angle)
    {
        const float s = std::sin(angle / 2);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
    }

    // The turns about one axis for row vectors.
    Matrix4 TurnAboutX(float a)
    {
        // A positive angle turns y towards z.
        return {{{1, 0, 0, 0}, {0, std::cos(a), std::sin(a), 0}, {0, -std::sin(a), std::cos(a), 0}, {0, 0, 0, 1}}};
    }
    Matrix4 TurnAboutY(float a)
    {
        // A positive angle turns z towards x, which is why the minus sign sits in row 0 here and
        // not below the diagonal.
        return {{{std::cos(a), 0, -std::sin(a), 0}, {0, 1, 0, 0}, {std::sin(a), 0, std::cos(a), 0}, {0, 0, 0, 1}}};
    }
    Matrix4 TurnAboutZ(float a)
    {
        return {{{std::cos(a), std::sin(a), 0, 0}, {-std::sin(a), std::cos(a), 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    }
}

TEST(VectorMath, InverseUndoesTheMatrixAndReportsItsDeterminant)
{
    Matrix4 m = MultiplyMatrices(QuarterTurnAboutZ(), Translation(5, 6, 7));
    m.rows[0].x = 2;
    m.rows[1].y = 4;
    m.rows[2] = {0, 0, 3, 0};
    Matrix4 inverse;
    Vector4 determinant;
    EXPECT_EQ(&MatrixInverse(inverse, determinant, m), &inverse);
    // The upper block is {2, 1, 0}, {-1, 4, 0}, {0, 0, 3}, whose determinant is (2 * 4 + 1) * 3 =
    // 27. The function repeats it in all four components.
    ExpectNear(determinant, {27, 27, 27, 27}, "determinant");
    ExpectNearRows(MultiplyMatrices(m, inverse), IdentityMatrix(), "m x inverse");
    ExpectNearRows(MultiplyMatrices(inverse, m), IdentityMatrix(), "inverse x m");

    // In place, and of a singular matrix, which is not detected.
    MatrixInverse(m, determinant, m);
    ExpectNearRows(m, inverse, "in place");
    Matrix4 flat = IdentityMatrix();
    flat.rows[2] = {};
    MatrixInverse(inverse, determinant, flat);
    // A zero determinant is the caller's sign that the inverse is unusable: the matrix is still
    // written, with entries that are infinite or NaN.
    EXPECT_EQ(determinant.x, 0.0f);
    EXPECT_FALSE(std::isfinite(inverse.rows[0].x));
}

TEST(VectorMath, TransposeSwapsRowsAndColumns)
{
    // Sixteen different values make any misplaced element visible; the 2 of row 0, for example,
    // has to appear at the start of row 1.
    const Matrix4 m = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    ExpectRows(TransposeMatrix(m), {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}});
}

TEST(VectorMath, LookToMovesTheEyeToTheOriginFacingZ)
{
    // Looking along +x from (1, 2, 3): the view's x axis is -z of the world.
    const Matrix4 view = MatrixLookTo({1, 2, 3, 0}, {4, 0, 0, 0}, {0, 2, 0, 0});
    // The view axes stand in the columns, and row 3 holds the negated dot products of the eye with
    // them: the x axis (0, 0, -1) gives 3, y gives -2 and z gives -1. Direction and up are
    // normalised first, so lengths 4 and 2 leave no trace. Here column 2 is the direction itself,
    // where BuildLookToRotation stores it negated.
    ExpectRows(view, {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {3, -2, -1, 1}});
    ExpectNear(TransformRowVector({1, 2, 3, 1}, view), {0, 0, 0, 1}, "eye");
    ExpectNear(TransformRowVector({6, 2, 3, 1}, view), {0, 0, 5, 1}, "ahead");
    ExpectNear(TransformRowVector({1, 3, 3, 1}, view), {0, 1, 0, 1}, "above");

    // No direction and no up leave zero axes, never a fault.
    const Matrix4 empty = MatrixLookTo({}, {}, {});
    ExpectRows(empty, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}});
}

TEST(VectorMath, RollPitchYawTurnsRollThenPitchThenYaw)
{
    ExpectNearRows(RotationMatrixFromRollPitchYaw({kHalfPi, 0, 0, 0}),
                   {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}}, "pitch");
    ExpectNearRows(RotationMatrixFromRollPitchYaw({0, 0, kHalfPi, 0}), QuarterTurnAboutZ(), "roll");
    // The input holds pitch, yaw and roll in x, y and z. With one angle the order of turns cannot
    // matter, so three different non-zero angles are needed to tell roll, pitch, yaw from the
    // other orders. The w of 7 must have no influence.
    const float pitch = 0.3f;
    const float yaw = -1.1f;
    const float roll = 2.0f;
    ExpectNearRows(RotationMatrixFromRollPitchYaw({pitch, yaw, roll, 7}),
                   MultiplyMatrices(MultiplyMatrices(TurnAboutZ(roll), TurnAboutX(pitch)), TurnAboutY(yaw)),
                   "all three");
}

TEST(VectorMath, QuaternionsAndRotationMatricesConvertBothWays)
{
    ExpectNearRows(RotationMatrixFromQuaternion(AxisQuaternion({0, 0, 1, 0}, kHalfPi)), QuarterTurnAboutZ(),
                   "quarter turn");
    // A zero quaternion builds no rotation at all.
    ExpectRows(RotationMatrixFromQuaternion({}), IdentityMatrix().rows);

    // Each component in turn is the largest; the negated quaternion turns
    // the same way, and the conversion answers the one with a positive
    // largest component.
    const Vector4 quaternions[] = {
        AxisQuaternion({1, 0, 0, 0}, 2.8f),           AxisQuaternion({0, 1, 0, 0}, 2.5f),
        AxisQuaternion({0, 0, 1, 0}, 3.0f),           AxisQuaternion({0.6f, 0, 0.8f, 0}, 0.7f),
        AxisQuaternion({0.48f, 0.6f, 0.64f, 0}, 2.2f), {0, 0, 0, 1},
    };
    for (const Vector4& q : quaternions)
    {
        ExpectNear(QuaternionFromRotationMatrix(RotationMatrixFromQuaternion(q)), q, "round trip");
        // The matrix is built from products of two components, so q and -q give the same one and
        // its sign is lost. The listed quaternions all have a positive largest component, which is
        // why the round trip can be compared with q in both cases.
        const Vector4 negated = {-q.x, -q.y, -q.z, -q.w};
        ExpectNear(QuaternionFromRotationMatrix(RotationMatrixFromQuaternion(negated)), q, "negated");
    }
}

TEST(VectorMath, SlerpFollowsTheShorterArc)
{
    const Vector4 none = {0, 0, 0, 1};
    const Vector4 quarter = AxisQuaternion({0, 0, 1, 0}, kHalfPi);
    // Slerp between these ends runs along z alone, so half way must be the quaternion of 45
    // degrees.
    ExpectNear(QuaternionSlerp(none, quarter, 0), none, "start");
    ExpectNear(QuaternionSlerp(none, quarter, 1), quarter, "end");
    ExpectNear(QuaternionSlerp(none, quarter, 0.5f), AxisQuaternion({0, 0, 1, 0}, kHalfPi / 2), "half way");
    // The negated end is the same turn: the path stays on the short side.
    ExpectNear(QuaternionSlerp(none, {-quarter.x, -quarter.y, -quarter.z, -quarter.w}, 0.5f),
               AxisQuaternion({0, 0, 1, 0}, kHalfPi / 2), "negated end");
    // Close turns mix linearly and are not normalised.
    const Vector4 close = AxisQuaternion({1, 0, 0, 0}, 0.001f);
    // The x component is only about 0.0005, and half of it 0.00025, so the default tolerance would
    // be a coarse check; 1e-7 is passed instead. The expected value is the plain average of both
    // ends.
    const Vector4 mixed = QuaternionSlerp(none, close, 0.5f);
    ExpectNear(mixed, {close.x / 2, 0, 0, (1 + close.w) / 2}, "linear", 1e-7f);
}

TEST(VectorMath, InterpolationOfMatricesBlendsTheirParts)
{
    // Rotation, uniform scale and translation come back whole at every t.
    Matrix4 turned = MultiplyMatrices(RotationMatrixFromRollPitchYaw({0.4f, 1.2f, -0.5f, 0}), Translation(3, 4, 5));
    // The loop doubles row 3 as well, turning (3, 4, 5) into (6, 8, 10), so the translation is set
    // again after it.
    for (Vector4& row : turned.rows)
        row = {row.x * 2, row.y * 2, row.z * 2, row.w};
    turned.rows[3] = {3, 4, 5, 1};
    for (const float t : {0.0f, 0.3f, 1.0f})
        ExpectNearRows(InterpolateMatrices(turned, turned, t), turned, "equal matrices");

    // Half way from the identity to a quarter turn with scale 3 and a move.
    Matrix4 target = QuarterTurnAboutZ();
    for (int i = 0; i < 3; ++i)
        target.rows[i] = {target.rows[i].x * 3, target.rows[i].y * 3, target.rows[i].z * 3, 0};
    target.rows[3] = {4, 0, -2, 3};
    // Each part is blended by itself: the angle goes to 45 degrees, the scale to (1 + 3) / 2 = 2,
    // and row 3 to the average of (0, 0, 0, 1) and (4, 0, -2, 3), with w included, which is (2, 0,
    // -1, 2).
    Matrix4 expected = TurnAboutZ(kHalfPi / 2);
    for (int i = 0; i < 3; ++i)
        expected.rows[i] = {expected.rows[i].x * 2, expected.rows[i].y * 2, expected.rows[i].z * 2, 0};
    expected.rows[3] = {2, 0, -1, 2};
    ExpectNearRows(InterpolateMatrices(IdentityMatrix(), target, 0.5f), expected, "half way");

    // A non-uniform scale multiplies the columns of the rotation, so a
    // scaled turn does not come back as it was.
    Matrix4 stretched = QuarterTurnAboutZ();
    stretched.rows[0] = {0, 2, 0, 0};
    // The scale splits off as (2, 1, 1) from the rows but returns on the columns: row 0 (0, 1, 0)
    // keeps its length and row 1 (-1, 0, 0) becomes (-2, 0, 0). With a uniform scale both ways
    // agree.
    const Matrix4 rebuilt = InterpolateMatrices(stretched, stretched, 0.5f);
    ExpectNear(rebuilt.rows[0], {0, 1, 0, 0}, "columns scaled");
    ExpectNear(rebuilt.rows[1], {-2, 0, 0, 0}, "columns scaled");
}

TEST(VectorMath, EulerAnglesOfQuaternions)
{
    // The answer holds heading about y, attitude about z and bank about x, in that order. At an
    // attitude of plus or minus 90 degrees, heading and bank turn about the same axis, so the
    // split is ambiguous; these cases expect both to be 0.
    ExpectNear(EulerAnglesFromQuaternion({0, 0, 0, 1}), {0, 0, 0, 0}, "none");
    ExpectNear(EulerAnglesFromQuaternion({0, 0, 0, 0}), {0, 0, 0, 0}, "zero");
    ExpectNear(EulerAnglesFromQuaternion(AxisQuaternion({0, 1, 0, 0}, 0.7f)), {0.7f, 0, 0, 0}, "heading");
    ExpectNear(EulerAnglesFromQuaternion(AxisQuaternion({0, 0, 1, 0}, 0.7f)), {0, 0.7f, 0, 0}, "attitude");
    ExpectNear(EulerAnglesFromQuaternion(AxisQuaternion({1, 0, 0, 0}, 0.7f)), {0, 0, 0.7f, 0}, "bank");
    ExpectNear(EulerAnglesFromQuaternion(AxisQuaternion({0, 0, 1, 0}, kHalfPi)), {0, kHalfPi, 0, 0}, "north pole");
    ExpectNear(EulerAnglesFromQuaternion(AxisQuaternion({0, 0, 1, 0}, -kHalfPi)), {0, -kHalfPi, 0, 0},
               "south pole");

    // An axis without length fails the decomposition and leaves no turn.
    Matrix4 flat = QuarterTurnAboutZ();
    flat.rows[1] = {};
    Vector4 scale, rotation, translation;
    // On failure the rotation is the zero quaternion, not the identity (0, 0, 0, 1), so a caller
    // that ignores the result can still recognise it.
    EXPECT_FALSE(DecomposeMatrixToQuaternion(flat, scale, rotation, translation));
    EXPECT_EQ(rotation, (Vector4{}));
}

TEST(VectorMath, PerspectiveProjectionsMapNearToZeroAndFarToOne)
{
    // A quarter turn of half-angle: cot = 1, so the field-of-view form has
    // scales 1 / aspect and 1.
    const float n = 1.0f, f = 9.0f;
    const Matrix4 fov = MatrixPerspectiveFovRH(std::atan(1.0f), 2.0f, n, f);
    // atan(1) is 45 degrees and its cotangent 1 is the y scale directly, so the first argument
    // acts as half the opening angle. The depth terms are f / (n - f) and n * f / (n - f), both 9
    // / -8 = -1.125.
    ExpectNearRows(fov, {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1.125f, -1}, {0, 0, -1.125f, 0}}}, "fov");
    // The view looks along -z, so visible points have negative z and w becomes -z. At the far
    // plane z is 9 * 1.125 - 1.125 = 9 and w is 9, hence depth 1.
    const Vector4 nearPoint = TransformRowVector({0, 0, -n, 1}, fov);
    const Vector4 farPoint = TransformRowVector({0, 0, -f, 1}, fov);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);

    // The centred off-centre volume is the same projection; a shifted one
    // moves only the third row's x.
    ExpectNearRows(MatrixPerspectiveOffCenterRH(-2, 2, -1, 1, n, f), fov, "centred");
    // The width stays 4, so the x scale is still 2 * n / 4 = 0.5; the shift adds (-1 + 3) / 4 =
    // 0.5 in row 2.
    const Matrix4 shifted = MatrixPerspectiveOffCenterRH(-1, 3, -1, 1, n, f);
    ExpectNearRows(shifted, {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0.5f, 0, -1.125f, -1}, {0, 0, -1.125f, 0}}},
                   "shifted");
}

TEST(VectorMath, ReflectMirrorsPointsInThePlane)
{
    // The plane y = 2, written y - 2 = 0.
    const Matrix4 mirror = MatrixReflect({0, 1, 0, -2});
    // The point's y goes from 5 to 2 * 2 - 5 = -1. A direction with w = 0 only has its y negated,
    // since the plane's distance is scaled by w.
    ExpectNear(TransformRowVector({3, 5, -1, 1}, mirror), {3, -1, -1, 1}, "point");
    ExpectNear(TransformRowVector({1, 1, 0, 0}, mirror), {1, -1, 0, 0}, "direction");
    ExpectNear(TransformRowVector({4, 2, 7, 1}, mirror), {4, 2, 7, 1}, "on the plane");
}

TEST(VectorMath, DecomposingCollapsedAxesGivesNoNaN)
{
    // Keyframes may scale an axis to nothing; the parts must stay numbers.
    const struct
    {
        const char* name;
        Matrix4 m;
        Vector4 scale;
    } cases[] = {
        {"all zero", Matrix4{}, {0, 0, 0, 0}},
        {"x collapsed", {{{0, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {1, 2, 3, 1}}}, {0, 2, 3, 0}},
        {"z collapsed", {{{4, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}}, {4, 1, 0, 0}},
        {"tiny", {{{1e-6f, 0, 0, 0}, {0, 1e-6f, 0, 0}, {0, 0, 1e-6f, 0}, {0, 0, 0, 1}}}, {1e-6f, 1e-6f, 1e-6f, 0}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        Vector4 scale, rotation, translation;
        // One collapsed axis is enough to fail, and so are axes of length 1e-6. Scale and
        // translation are reported regardless, with the healthy axes at their true lengths.
        EXPECT_FALSE(DecomposeMatrixToQuaternion(entry.m, scale, rotation, translation));
        for (const float value : {scale.x, scale.y, scale.z, rotation.x, rotation.y, rotation.z, rotation.w,
                                  translation.x, translation.y, translation.z, translation.w})
            EXPECT_FALSE(std::isnan(value));
        EXPECT_EQ(scale, entry.scale);
        EXPECT_EQ(translation, entry.m.rows[3]);
        // No rotation is recovered, and none is built from it.
        EXPECT_EQ(RotationMatrixFromQuaternion(rotation).rows[0], (Vector4{1, 0, 0, 0}));
    }
}

TEST(VectorMath, AxisAngleMatrixTurnsRowVectorsAboutTheGivenAxis)
{
    // The value is pi / 2, so these cases turn by 90 degrees.
    constexpr float kHalfTurn = 1.5707964f;
    struct Case
    {
        Vector4 axis;
        float angle;
        Vector4 input;
        Vector4 expected;
    };
    const Case cases[] = {
        // Yaw: forward turns to the right.
        {{0, 1, 0, 0}, kHalfTurn, {0, 0, 1, 0}, {1, 0, 0, 0}},
        {{0, 0, 1, 0}, kHalfTurn, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {{1, 0, 0, 0}, kHalfTurn, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {{0, 1, 0, 0}, -kHalfTurn, {0, 0, 1, 0}, {-1, 0, 0, 0}},
        // The axis is taken as it stands: a zero one only scales by cos.
        {{0, 0, 0, 0}, 1.0f, {2, 0, 0, 0}, {2 * std::cos(1.0f), 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Matrix4 m = MatrixFromAxisAngle(c.axis, c.angle);
        const Vector4 turned = TransformRowVector(c.input, m);
        EXPECT_NEAR(turned.x, c.expected.x, 1e-6f) << c.axis << " " << c.angle;
        EXPECT_NEAR(turned.y, c.expected.y, 1e-6f) << c.axis << " " << c.angle;
        EXPECT_NEAR(turned.z, c.expected.z, 1e-6f) << c.axis << " " << c.angle;
        EXPECT_EQ(m.rows[3], (Vector4{0, 0, 0, 1}));
    }
    // The normalising form agrees on a long axis.
    const Matrix4 normalised = RotationAxisMatrix(0.5f, 0.0f, 3.0f, 0.0f);
    // The long axis (0, 3, 0) divides to exactly (0, 1, 0), so both routes start from the same
    // numbers and can be compared without a tolerance. RotationAxisMatrix takes the angle before
    // the axis.
    const Matrix4 unit = MatrixFromAxisAngle({0, 1, 0, 0}, 0.5f);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(normalised.rows[row], unit.rows[row]);
}

TEST(VectorMath, FastArcCosFollowsTheArcCosineInEveryLane)
{
    const Vector4 ends = FastArcCos({0.0f, 1.0f, -1.0f, 0.5f});
    // The approximation is held to 1e-6 at 0, 1 and -1 but only to 1e-3 in between, so callers
    // should not rely on more.
    EXPECT_NEAR(ends.x, 1.5707964f, 1e-6f);
    EXPECT_NEAR(ends.y, 0.0f, 1e-6f);
    EXPECT_NEAR(ends.z, 3.1415927f, 1e-6f);
    EXPECT_NEAR(ends.w, std::acos(0.5f), 1e-3f);
    // A step of 0.125 is exact in binary, so the loop lands on 1.0 itself after 16 steps and never
    // drifts outside the range of acos.
    for (float x = -1.0f; x <= 1.0f; x += 0.125f)
    {
        const Vector4 angles = FastArcCos({x, -x, x, -x});
        EXPECT_NEAR(angles.x, std::acos(x), 1e-3f) << x;
        EXPECT_NEAR(angles.y, std::acos(-x), 1e-3f) << x;
    }
}
