#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>

// At global scope, where the test macros look them up beside Vector4.
static bool operator==(const Vector4& a, const Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

static std::ostream& operator<<(std::ostream& out, const Vector4& v)
{
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

namespace
{
    void ExpectRows(const Matrix4& m, const Vector4 (&rows)[4])
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.rows[i], rows[i]) << "row " << i;
    }

    Matrix4 Identity()
    {
        return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    }

    Matrix4 Translation(float x, float y, float z)
    {
        Matrix4 m = Identity();
        m.rows[3] = {x, y, z, 1};
        return m;
    }

    // Turns x into y for row vectors.
    Matrix4 QuarterTurnAboutZ()
    {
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
    const Case cases[] = {
        {"identity", Identity(), {0, 0, 0, 1}, {2, 1, 1, 1}, {0, 0, 0, 1}, {2, 1, 1, 1}},
        {"translation", Translation(1, 2, 3), {0, 0, 0, 1}, {2, 1, 1, 1}, {1, 2, 3, 1}, {3, 3, 4, 1}},
        {"quarter turn", QuarterTurnAboutZ(), {0, 0, 0, 1}, {2, 1, 1, 1}, {-1, 0, 0, 1}, {0, 2, 1, 1}},
    };
    for (const Case& c : cases)
    {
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
    BuildOrientationMatrix({0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 0}, m);
    ExpectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}});

    // Rows of the output may serve as the inputs.
    BuildOrientationMatrix(m.rows[1], m.rows[2], m.rows[3], m);
    ExpectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}});

    BuildOrientationMatrix({0, 3, 0, 0}, {0, 0, 0.5f, 0}, {5, 6, 7, 9}, m);
    ExpectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}});

    // A zero up vector stays zero and so does the side axis built from it.
    BuildOrientationMatrix({0, 0, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 0}, m);
    ExpectRows(m, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
}

TEST(VectorMath, AnInfiniteSquaredLengthNormalisesToNaN)
{
    Matrix4 m;
    BuildOrientationMatrix({1e30f, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, m);
    EXPECT_TRUE(std::isnan(m.rows[1].x) && std::isnan(m.rows[1].y) && std::isnan(m.rows[1].z) &&
                std::isnan(m.rows[1].w));
    EXPECT_EQ(m.rows[2], (Vector4{0, 0, 1, 0}));
}

TEST(VectorMath, LookToRotationHoldsTheAxesInItsColumns)
{
    Matrix4 m;
    BuildLookToRotation({0, 0, 1, 0}, {0, 1, 0, 0}, m);
    ExpectRows(m, {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}});

    // The direction's w, divided by its length, lands in row 3.
    BuildLookToRotation({0, 0, 2, 4}, {0, 5, 0, 0}, m);
    ExpectRows(m, {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, -2, 1}});
}

TEST(VectorMath, BoneMatricesScaleOnlyTheLocalTranslation)
{
    const Matrix4 parent = Translation(1, 0, 0);
    Matrix4 local = QuarterTurnAboutZ();
    local.rows[3] = {0, 2, 0, 1};
    const Matrix4 bind = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
    const Matrix4 offset = Translation(0, 0, 5);
    const Vector4 scale = {3, 3, 3, 1};

    const Vector4 plainRows[4] = {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {1, 6, 0, 1}};
    const Vector4 offsetRows[4] = {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {1, 6, 10, 1}};

    Matrix4 withOffset;
    Matrix4 plain;
    ComposeBoneMatrices(parent, local, bind, offset, scale, withOffset, plain);
    ExpectRows(plain, plainRows);
    ExpectRows(withOffset, offsetRows);

    // Writing the result over an input gives the same matrices.
    Matrix4 sharedParent = parent;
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
    const Case cases[] = {
        {1e7f, false},          {-1e7f, false},   {10000001.0f, true}, {-10000001.0f, true},
        {infinity, true},       {-infinity, true}, {nan, true},        {-nan, true},
        {std::numeric_limits<float>::denorm_min(), false},             {0.0f, false},
    };
    for (const Case& c : cases)
    {
        const float values[2] = {0.0f, c.value};
        EXPECT_EQ(AnyFloatInvalid(values, 2), c.invalid) << c.value;
        EXPECT_EQ(AnyFloatInvalid2(values), c.invalid) << c.value;
    }

    float block[16] = {};
    EXPECT_FALSE(AnyFloatInvalid16(block));
    EXPECT_FALSE(AnyFloatInvalid(block, 0));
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
    EXPECT_EQ(scale, (Vector4{2.0f, 3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(translation, (Vector4{5.0f, 6.0f, 7.0f, 1.0f}));
    EXPECT_EQ(rotation.rows[0], (Vector4{0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rotation.rows[1], (Vector4{-1.0f, 0.0f, 0.0f, 0.0f}));

    // A mirror puts its sign on the longest axis.
    const Matrix4 mirrored = {{{-2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                               {0.0f, 0.0f, 0.0f, 1.0f}}};
    ASSERT_TRUE(DecomposeMatrix(mirrored, scale, rotation, translation));
    EXPECT_EQ(scale, (Vector4{2.0f, -5.0f, 1.0f, 0.0f}));
    EXPECT_EQ(rotation.rows[0], (Vector4{-1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rotation.rows[1], (Vector4{0.0f, -1.0f, 0.0f, 0.0f}));

    Matrix4 flat = IdentityMatrix();
    flat.rows[2] = {};
    EXPECT_FALSE(DecomposeMatrix(flat, scale, rotation, translation));
    EXPECT_EQ(scale.z, 0.0f);
}
