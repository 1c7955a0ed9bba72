/*
 * Checks the vector operation block along two routes: operations picked by number that read
 * connected pins, and the methods a script calls on a Vector. The pin tests build a block, connect
 * the inputs a case supplies, execute it and look at the block's own value. The script tests
 * register types and methods with the engine, run one short function per case, and get the vector
 * back through a native function that stores it in a global. Both case tables start the receiving
 * vector at four sevens, so a result left alone can be told from one computed as zero.
 */
#include "support/BlockOperationFixture.h"
#include "support/ScriptHostTest.h"

#include "core/SystemInfo.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_FloatOp.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_IntegerOp.h"
#include "script/blocks/Block_MatrixOp.h"
#include "script/blocks/Block_VectorOp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace
{
    using Vector = BlockVectorValue;

    // Half of pi: the angle in radians that GetRotation must report for the quarter-turn matrices.
    constexpr float kVectorQuarterTurn = 1.57079633f;
    // Value the block holds before it executes. Operations that do nothing must leave it, and
    // subtraction without pin 0 starts from it.
    constexpr Vector kKeptVector = {7, 7, 7, 7};
    constexpr Vector kZero = {};
    // Axes scaled by 2, 3 and 4, moved to (5, 6, 7).
    constexpr BlockMatrixValue kScaledMovedMatrix = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    // The matrix is laid out in rows that are the images of the axes: the first row, (0, 1, 0),
    // sends x to y. Translation sits in elements 12 to 14.
    constexpr BlockMatrixValue kQuarterTurnAboutZ = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The number is passed on unchecked, so tests can also ask for -1 and 25, the neighbours of
    // the valid range 0 to 24.
    std::unique_ptr<Block_VectorOp> MakeVectorOp(std::int32_t operation)
    {
        return MakeOperationBlock<Block_VectorOp>(BlockKind::VectorOp, operation, kKeptVector);
    }

    // Compares with a tolerance of 1e-5 per component. A NaN fails even against an expected NaN,
    // so results holding one need their own checks.
    void ExpectVectorNear(const Vector& actual, const Vector& expected, const std::string& what)
    {
        for (std::size_t index = 0; index < actual.size(); ++index)
        {
            // Equal infinities differ by NaN.
            if (actual[index] != expected[index])
            {
                EXPECT_NEAR(actual[index], expected[index], 1e-5f) << what << " component " << index;
            }
        }
    }

    // One row of the pin table. The optionals stand in pin order, 0 to 6, and an empty one leaves
    // its pin unconnected, which is a different input from a connected zero.
    struct VectorPinCase
    {
        std::int32_t operation;
        std::optional<Vector> a;
        std::optional<Vector> b;
        std::optional<float> f;
        std::optional<float> y;
        std::optional<float> z;
        std::optional<float> w;
        std::optional<BlockMatrixValue> m;
        Vector expected;
    };

    // Runs a single Execute on a fresh block, so no case sees the value of an earlier one. The
    // input blocks are locals that the operation reads through its pins, so they have to live
    // until Execute is done; the result leaves by value. The expected field is not read here.
    Vector RunVectorPins(const VectorPinCase& test)
    {
        auto op = MakeVectorOp(test.operation);
        Block_Vector a;
        Block_Vector b;
        Block_Float numbers[4];
        Block_Matrix matrix;
        ConnectWhenGiven(*op, a, test.a, 0);
        ConnectWhenGiven(*op, b, test.b, 1);
        ConnectWhenGiven(*op, numbers[0], test.f, 2);
        ConnectWhenGiven(*op, numbers[1], test.y, 3);
        ConnectWhenGiven(*op, numbers[2], test.z, 4);
        ConnectWhenGiven(*op, numbers[3], test.w, 5);
        ConnectWhenGiven(*op, matrix, test.m, 6);
        op->Execute();
        return op->GetValue();
    }

    // Carries a vector out of a script run, because the test function in the script can only
    // return an int.
    Vector gCapturedVector{};

    // Native side of the script function Capture. It copies the value out while the script's
    // object still exists.
    void CaptureVector(const BlockScriptValue<Block_Vector>& value)
    {
        gCapturedVector = value.Get().GetValue();
    }

    // Every block script type and method, in the order the engine registers
    // them.
    class BlockVectorOpScriptTest : public ScriptHostTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes first, since the lines below need its engine.
            ScriptHostTest::SetUp();
            // Types come before methods: a method such as MultiplicationMatrix names Vector and
            // Matrix in its declaration, and the engine refuses a declaration with a type it does
            // not know.
            ASSERT_TRUE(Block_Float::RegisterScriptType());
            ASSERT_TRUE(Block_Integer::RegisterScriptType());
            ASSERT_TRUE(Block_Vector::RegisterScriptType());
            ASSERT_TRUE(Block_Matrix::RegisterScriptType());
            ASSERT_TRUE(Block_FloatOp::RegisterScriptMethods());
            ASSERT_TRUE(Block_IntegerOp::RegisterScriptMethods());
            ASSERT_TRUE(Block_MatrixOp::RegisterScriptMethods());
            ASSERT_TRUE(Block_VectorOp::RegisterScriptMethods());
            // Registered last because its parameter is a Vector. AngelScript answers a failed
            // registration with a negative number.
            ASSERT_GE(Engine()->RegisterGlobalFunction("void Capture(const Vector &in)",
                                                      AngelScript::asFUNCTION(CaptureVector), AngelScript::asCALL_CDECL),
                      0);
        }
    };
}

TEST(BlockVectorOpTest, ResetGivesTheSummedGuidSevenPinsAndNoOperation)
{
    // Operation -1 means that none is chosen, and it must read back as -1 instead of being clamped
    // to the first option.
    auto op = MakeVectorOp(-1);
    EXPECT_EQ(op->GetTypeGuid().high, 0x108u);
    EXPECT_STREQ(op->GetName().CStr(), "Block_VectorOp");
    EXPECT_EQ(op->GetOption(), -1);
    // The 25 options are numbered 0 to 24; the names at 18 and 24 are checked because an option
    // inserted or dropped before them would shift the numbers.
    EXPECT_EQ(op->OptionCount(), 25);
    EXPECT_STREQ(op->OptionName(18), "MultiplicationMatrix");
    EXPECT_STREQ(op->OptionName(24), "GetScale");
    ASSERT_EQ(op->GetPinCount(), 7);
    const BlockKind kinds[] = {BlockKind::Vector, BlockKind::Vector, BlockKind::Float, BlockKind::Float,
                               BlockKind::Float,  BlockKind::Float,  BlockKind::Matrix};
    for (std::int32_t pin = 0; pin < 7; ++pin)
        EXPECT_EQ(op->GetPin(pin).guid, BlockKindGuid(kinds[pin])) << pin;
    // A clone has to keep the chosen operation, so one that differs from the initial -1 is set
    // first.
    op->SetOption(23);
    EXPECT_EQ(op->Clone()->GetOption(), 23);
    std::string sheet;
    op->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("[VectorOp{0|0|Operation:|VIRTUAL|"), std::string::npos);
    EXPECT_NE(sheet.find("|Set op|4|Set|Normalize|"), std::string::npos);
}

TEST(BlockVectorOpTest, OperationsOnThePins)
{
    // The four components differ, so a swapped or repeated component shows in the result.
    const Vector a{1, 2, 3, 4};
    const Vector b{1, 1, 1, 1};
    // The w of 9 on both unit axes must not leak into a cross product: Cross3D gives w 0, and
    // Cross2D writes 1*1 - 0*0 = 1 to all four components.
    const Vector x{1, 0, 0, 9};
    const Vector y{0, 1, 0, 9};
    // Its x and y have length 5, so setting the 2D length to 10 doubles all four components, z and
    // w included.
    const Vector planar{3, 4, 5, 6};
    // Its x, y and z have length 7: length 14, or squared length 196, doubles the vector to (4, 6,
    // 12, 2).
    const Vector spatial{2, 3, 6, 1};
    const float infinity = INFINITY;
    // The added translation of 8 must not change the rotation that is read from the matrix.
    BlockMatrixValue turned = kQuarterTurnAboutZ;
    turned[12] = 8;
    // Missing pins follow rules that differ by operation. Addition without pin 0 gives zero when
    // pins 1 and 2 are both there, but returns pin 1 when it is alone. Subtraction with pin 1
    // alone works on the block's own value, 7 - 1 = 6. The single-component setters keep the old
    // value unless pins 0 and 2 are both connected, while SetXYZ reads a missing number as 0 and
    // ignores pin 5. MultiplicationMatrix ignores the input's w: (1, 1, 1, 100) becomes (2 + 5, 3
    // + 6, 4 + 7, 1).
    const VectorPinCase cases[] = {
        {-1, a, b, 2, {}, {}, {}, {}, kKeptVector},
        {25, a, b, 2, {}, {}, {}, {}, kKeptVector},
        {0, a, {}, {}, {}, {}, {}, {}, kKeptVector},
        {1, Vector{3, 0, 4, 10}, {}, {}, {}, {}, {}, {}, {0.6f, 0, 0.8f, 2}},
        {1, Vector{0, 0, 0, 5}, {}, {}, {}, {}, {}, {}, kZero},
        {1, {}, {}, {}, {}, {}, {}, {}, kZero},
        {2, a, b, 2, {}, {}, {}, {}, {4, 5, 6, 7}},
        {2, a, {}, 2, {}, {}, {}, {}, {3, 4, 5, 6}},
        {2, {}, b, 2, {}, {}, {}, {}, kZero},
        {2, {}, {}, 2, {}, {}, {}, {}, {2, 2, 2, 2}},
        {2, a, b, {}, {}, {}, {}, {}, {2, 3, 4, 5}},
        {2, {}, b, {}, {}, {}, {}, {}, b},
        {2, {}, {}, {}, {}, {}, {}, {}, kZero},
        {3, a, b, 2, {}, {}, {}, {}, {-2, -1, 0, 1}},
        {3, a, {}, 2, {}, {}, {}, {}, {-1, 0, 1, 2}},
        {3, {}, b, 2, {}, {}, {}, {}, kZero},
        {3, {}, {}, 2, {}, {}, {}, {}, {-2, -2, -2, -2}},
        {3, a, b, {}, {}, {}, {}, {}, {0, 1, 2, 3}},
        {3, a, {}, {}, {}, {}, {}, {}, a},
        {3, {}, b, {}, {}, {}, {}, {}, {6, 6, 6, 6}},
        {3, {}, {}, {}, {}, {}, {}, {}, kZero},
        {4, x, y, {}, {}, {}, {}, {}, {1, 1, 1, 1}},
        {4, x, {}, {}, {}, {}, {}, {}, kZero},
        {5, x, y, {}, {}, {}, {}, {}, {0, 0, 1, 0}},
        {5, {}, y, {}, {}, {}, {}, {}, kZero},
        {6, a, a, 2, {}, {}, {}, {}, {2, 8, 18, 32}},
        {6, a, {}, 2, {}, {}, {}, {}, {2, 4, 6, 8}},
        {6, {}, a, 2, {}, {}, {}, {}, kZero},
        {6, a, a, {}, {}, {}, {}, {}, {1, 4, 9, 16}},
        {6, a, {}, {}, {}, {}, {}, {}, kZero},
        {7, Vector{2, 4, 6, 8}, Vector{2, 2, 2, 2}, 3, {}, {}, {}, {}, {3, 6, 9, 12}},
        {7, Vector{2, 4, 6, 8}, Vector{2, 2, 2, 2}, {}, {}, {}, {}, {}, {1, 2, 3, 4}},
        {7, Vector{2, 4, 6, 8}, {}, 3, {}, {}, {}, {}, kZero},
        {8, planar, {}, 10, {}, {}, {}, {}, {6, 8, 10, 12}},
        {8, planar, {}, 5, {}, {}, {}, {}, planar},
        {8, planar, {}, 0, {}, {}, {}, {}, kZero},
        {8, planar, {}, -1, {}, {}, {}, {}, kZero},
        {8, planar, {}, {}, {}, {}, {}, {}, kZero},
        {8, Vector{0, 0, 5, 6}, {}, 10, {}, {}, {}, {}, kZero},
        {8, Vector{1e30f, 0, 5, 6}, {}, 10, {}, {}, {}, {}, {infinity, infinity, infinity, infinity}},
        {9, planar, {}, 100, {}, {}, {}, {}, {6, 8, 10, 12}},
        {10, spatial, {}, 14, {}, {}, {}, {}, {4, 6, 12, 2}},
        {11, spatial, {}, 196, {}, {}, {}, {}, {4, 6, 12, 2}},
        {12, a, {}, 9, {}, {}, {}, {}, {9, 2, 3, 4}},
        {12, a, {}, {}, {}, {}, {}, {}, kKeptVector},
        {13, a, {}, 9, {}, {}, {}, {}, {1, 9, 3, 4}},
        {14, a, {}, 9, {}, {}, {}, {}, {1, 2, 9, 4}},
        {15, a, {}, 9, {}, {}, {}, {}, {1, 2, 3, 9}},
        {15, {}, {}, 9, {}, {}, {}, {}, kKeptVector},
        {16, {}, {}, {}, 7, {}, {}, {}, {0, 7, 0, 0}},
        {16, {}, {}, 1, 2, 3, 4, {}, {1, 2, 3, 0}},
        {17, {}, {}, 1, 2, 3, 4, {}, {1, 2, 3, 4}},
        {17, {}, {}, {}, {}, {}, 4, {}, {0, 0, 0, 4}},
        {18, Vector{1, 2, 3, 100}, {}, {}, {}, {}, {}, kBlockIdentityMatrix, {1, 2, 3, 1}},
        {18, Vector{1, 1, 1, 100}, {}, {}, {}, {}, {}, kScaledMovedMatrix, {7, 9, 11, 1}},
        {18, a, {}, {}, {}, {}, {}, {}, kZero},
        {19, {}, {}, {}, {}, {}, {}, kScaledMovedMatrix, {2, 0, 0, 0}},
        {20, {}, {}, {}, {}, {}, {}, kBlockIdentityMatrix, {0, 1, 0, 0}},
        {21, {}, {}, {}, {}, {}, {}, kScaledMovedMatrix, {0, 0, 4, 0}},
        {22, {}, {}, {}, {}, {}, {}, kScaledMovedMatrix, {5, 6, 7, 1}},
        {22, {}, {}, {}, {}, {}, {}, {}, kZero},
        {23, {}, {}, {}, {}, {}, {}, kBlockIdentityMatrix, kZero},
        {23, {}, {}, {}, {}, {}, {}, turned, {0, kVectorQuarterTurn, 0, 0}},
        {23, {}, {}, {}, {}, {}, {}, BlockMatrixValue{}, kZero},
        {23, {}, {}, {}, {}, {}, {}, {}, kZero},
        {24, {}, {}, {}, {}, {}, {}, kScaledMovedMatrix, {2, 3, 4, 0}},
        {24, {}, {}, {}, {}, {}, {}, {}, kZero},
    };
    // The operation number goes into the message, since several rows share one operation.
    for (const VectorPinCase& test : cases)
        ExpectVectorNear(RunVectorPins(test), test.expected, "operation " + std::to_string(test.operation));
}

TEST(BlockVectorOpTest, DivisionByZeroGivesInfinitiesWithoutStopping)
{
    // Gives 1/0, -1/0, 0/0 and 2/4 in one run: float division follows IEEE rules, and the last
    // component shows that the zeros beside it do not spoil it. The NaN rules out
    // ExpectVectorNear.
    const Vector result = RunVectorPins({7, Vector{1, -1, 0, 2}, Vector{0, 0, 0, 4}, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(result[0], INFINITY);
    EXPECT_EQ(result[1], -INFINITY);
    EXPECT_TRUE(std::isnan(result[2]));
    EXPECT_EQ(result[3], 0.5f);
}

TEST(BlockVectorOpTest, SubstractionWithOnlyPinOneAccumulatesOncePerFrame)
{
    auto op = MakeVectorOp(3);
    // With this off, the block may change its value once per frame, however often it is executed.
    op->SetMultiChangePerFrame(false);
    // Starts from zero in place of the sevens, so the value counts the subtractions that took
    // effect.
    op->SetValue(kZero);
    Block_Vector b;
    b.SetValue({1, 1, 1, 1});
    op->ConnectPin(&b, 1);
    GetSystemInfo().UpdateFrame(0.01f);
    op->Execute();
    // Same frame, so this call must change nothing: the value stays -1 and does not reach -2.
    op->Execute();
    EXPECT_EQ(op->GetValue(), (Vector{-1, -1, -1, -1}));
    // A new frame lets the next Execute subtract again, from -1 to -2.
    GetSystemInfo().UpdateFrame(0.01f);
    op->Execute();
    EXPECT_EQ(op->GetValue(), (Vector{-2, -2, -2, -2}));
}

TEST(BlockVectorOpTest, SetCopiesPinZeroIntoTheBlockOnPinOne)
{
    // Set writes to two places, the operation's own value and the block on pin 1. With pin 1
    // unconnected it does neither, as the pin table shows for operation 0.
    auto op = MakeVectorOp(0);
    Block_Vector source;
    Block_Vector target;
    source.SetValue({1, 2, 3, 4});
    op->ConnectPin(&source, 0);
    op->ConnectPin(&target, 1);
    op->Execute();
    EXPECT_EQ(op->GetValue(), (Vector{1, 2, 3, 4}));
    EXPECT_EQ(target.GetValue(), (Vector{1, 2, 3, 4}));
}

TEST_F(BlockVectorOpScriptTest, AModuleBuildsAfterEveryRegistration)
{
    // A refused or doubled declaration leaves the engine's configuration
    // invalid, and then no module builds.
    EXPECT_GE(BuildModule("plain", "void nothing() {}"), 0);
}

TEST_F(BlockVectorOpScriptTest, MethodsComputeIntoTheObject)
{
    // Declares fresh objects for each body, with r at sevens like the block in the pin tests. The
    // matrix m matches kScaledMovedMatrix, and z is the quarter turn with a translation of 8.
    const std::string prelude = "Vector r(7, 7, 7, 7), a(3, 4, 5, 6), b(2, 2, 2, 2), x(1, 0, 0, 9), y(0, 1, 0, 9);"
                                " Float f(10);"
                                " Matrix m(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1),"
                                " z(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 8, 0, 0, 1); ";
    // The methods take their arguments directly, so rules about missing pins do not apply, and
    // some results differ: SetLength2D with -10 flips (3, 4, 5, 6) to (-6, -8, -10, -12), where
    // the pin operation gives zero for a negative length. The setters change r itself and return
    // it, so SetY and SetZ can be chained.
    const struct
    {
        const char* body;
        Vector expected;
    } cases[] = {
        {"r.Normalize(Vector(3, 0, 4, 10));", {0.6f, 0, 0.8f, 2}},
        {"r = Vector(3, 0, 4, 10); r.Normalize();", {0.6f, 0, 0.8f, 2}},
        {"r.Addition(a, b, f);", {15, 16, 17, 18}},
        {"r.Addition(a, b);", {5, 6, 7, 8}},
        {"r.Addition(a, f);", {13, 14, 15, 16}},
        {"r.Substraction(a, b, f);", {-9, -8, -7, -6}},
        {"r.Substraction(a, b);", {1, 2, 3, 4}},
        {"r.Substraction(a, f);", {-7, -6, -5, -4}},
        {"r.Cross2D(x, y);", {1, 1, 1, 1}},
        {"r.Cross3D(x, y);", {0, 0, 1, 0}},
        {"r.Mul(a, b, f);", {60, 80, 100, 120}},
        {"r.Mul(a, b);", {6, 8, 10, 12}},
        {"r.Mul(a, f);", {30, 40, 50, 60}},
        {"r.Division(a, b, Float(0.5f));", {3, 4, 5, 6}},
        {"r.Division(a, b);", {1.5f, 2, 2.5f, 3}},
        {"r.Division(a, Float(2));", {1.5f, 2, 2.5f, 3}},
        {"r.SetLength2D(a, f);", {6, 8, 10, 12}},
        {"r.SetLength2D(a, Float(-10));", {-6, -8, -10, -12}},
        {"r.SetLength2D_SQR(a, Float(100));", {6, 8, 10, 12}},
        {"r.SetLength3D(Vector(2, 3, 6, 1), Float(14));", {4, 6, 12, 2}},
        {"r.SetLength3D_SQR(Vector(2, 3, 6, 1), Float(196));", {4, 6, 12, 2}},
        {"r.SetX(f);", {10, 7, 7, 7}},
        {"r.SetY(Float(1)).SetZ(Float(2));", {7, 1, 2, 7}},
        {"r.SetW(f);", {7, 7, 7, 10}},
        {"r.SetXYZ(Float(1), Float(2), Float(3));", {1, 2, 3, 0}},
        {"r.SetXYZ(1.0f, 2.0f, 3.0f);", {1, 2, 3, 0}},
        {"r.SetXYZW(Float(1), Float(2), Float(3), Float(4));", {1, 2, 3, 4}},
        {"r.SetXYZW(1.0f, 2.0f, 3.0f, 4.0f);", {1, 2, 3, 4}},
        {"r.MultiplicationMatrix(Vector(1, 1, 1, 100), m);", {7, 9, 11, 1}},
        {"r.GetAxisX(m);", {2, 0, 0, 0}},
        {"r.GetAxisY(m);", {0, 3, 0, 0}},
        {"r.GetAxisZ(m);", {0, 0, 4, 0}},
        {"r.GetTranslation(m);", {5, 6, 7, 1}},
        {"r.GetRotation(z);", {0, kVectorQuarterTurn, 0, 0}},
        {"r.GetScale(m);", {2, 3, 4, 0}},
    };
    for (const auto& test : cases)
    {
        // Cleared so that a script which fails before Capture cannot pass with the previous case's
        // vector.
        gCapturedVector = {};
        std::string exception;
        EXPECT_EQ(RunTest("int test() { " + prelude + test.body + " Capture(r); return 0; }", &exception), 0)
            << test.body << " " << exception;
        ExpectVectorNear(gCapturedVector, test.expected, test.body);
    }
}
