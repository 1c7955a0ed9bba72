/*
 * Checks the arithmetic, logic, vector, matrix and random operations of FloatOp along two routes.
 * The first connects blocks to the pins, selects an operation by number, calls Execute and reads
 * the value. The second calls the matching methods from AngelScript, where the result goes into
 * the object itself. The two routes differ on an empty random range: by pins the old value stays,
 * while in script an exception is raised. Helpers build fresh blocks for each pin case, so cases
 * do not affect each other, except that random draws share one seeded generator.
 */
#include "support/BlockOperationFixture.h"
#include "support/ScriptHostTest.h"

#include "core/RuntimeRandom.h"
#include "core/SystemInfo.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/Block_FloatOp.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Matrix.h"
#include "script/blocks/Block_Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace
{
    // Set on the block before it runs. Reading 777 afterwards means that the operation left the
    // value alone, which a result of 0 could not show.
    constexpr float kKept = 777.0f;

    std::unique_ptr<Block_FloatOp> MakeOp(std::int32_t operation)
    {
        return MakeOperationBlock<Block_FloatOp>(BlockKind::FloatOp, operation, kKept);
    }

    // An empty optional leaves its pin unconnected, which is not the same as connecting a 0: NOT
    // gives 1 for a connected zero but 0 without a block.
    struct PinCase
    {
        std::int32_t operation;
        std::optional<float> p0;
        std::optional<float> p1;
        // Given as 64 bits to match the Integer block, so that conversions losing digits can be
        // tested.
        std::optional<std::int64_t> p2;
        std::optional<BlockVectorValue> p3;
        std::optional<BlockVectorValue> p4;
        float expected;
    };

    // The input blocks are locals that stay alive through Execute, and the result is returned by
    // value. Pin 5, the matrix, is left out here and has its own test.
    float RunPins(const PinCase& test)
    {
        auto op = MakeOp(test.operation);
        Block_Float first;
        Block_Float second;
        Block_Integer integer;
        Block_Vector vector;
        Block_Vector otherVector;
        ConnectWhenGiven(*op, first, test.p0, 0);
        ConnectWhenGiven(*op, second, test.p1, 1);
        ConnectWhenGiven(*op, integer, test.p2, 2);
        ConnectWhenGiven(*op, vector, test.p3, 3);
        ConnectWhenGiven(*op, otherVector, test.p4, 4);
        op->Execute();
        return op->GetValue();
    }

    // Registers the types that appear in the method signatures before the FloatOp methods that use
    // them. The asserts are fatal, so a failed registration stops the test before its body runs.
    class BlockFloatOpScriptTest : public ScriptHostTest
    {
    protected:
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            ASSERT_TRUE(Block_Float::RegisterScriptType());
            ASSERT_TRUE(Block_Integer::RegisterScriptType());
            ASSERT_TRUE(Block_Vector::RegisterScriptType());
            ASSERT_TRUE(Block_Matrix::RegisterScriptType());
            ASSERT_TRUE(Block_FloatOp::RegisterScriptMethods());
            // AngelScript does not build a module on an invalid engine configuration, so even an
            // empty function checks the registrations as a whole.
            ASSERT_GE(BuildModule("plain", "void nothing() {}"), 0);
        }
    };
}

TEST(BlockFloatOpTest, ResetGivesTheSummedGuidSixPinsAndNoOperation)
{
    auto op = MakeOp(-1);
    op->Reset();
    // 0x84 has two bits set, 0x80 and 0x04, one for each of the two kinds in the sum.
    EXPECT_EQ(op->GetTypeGuid().high, 0x84u);
    EXPECT_STREQ(op->GetName().CStr(), "Block_FloatOp");
    EXPECT_EQ(op->GetOption(), -1);
    // Valid operations are 0 to 24, which makes 25 the first number outside the list in the table
    // below.
    EXPECT_EQ(op->OptionCount(), 25);
    EXPECT_STREQ(op->OptionName(23), "GetValueAtIndex");
    ASSERT_EQ(op->GetPinCount(), 6);
    const BlockKind kinds[] = {BlockKind::Float,  BlockKind::Float,  BlockKind::Integer,
                               BlockKind::Vector, BlockKind::Vector, BlockKind::Matrix};
    for (std::int32_t pin = 0; pin < 6; ++pin)
        EXPECT_EQ(op->GetPin(pin).guid, BlockKindGuid(kinds[pin])) << pin;
    EXPECT_STREQ(op->GetPin(5).name.CStr(), "Matrix");
    op->SetOption(9);
    // A clone must keep the chosen operation.
    EXPECT_EQ(op->Clone()->GetOption(), 9);
}

// Covers normal results next to missing pins and special numbers. Add, subtract and multiply take
// a missing pin as 0, while increment without its pin gives 0 rather than 1. OR needs both pins,
// so 5 alone gives 0. Numbers outside the operation list, and random ranges without a whole step,
// keep the old value.
TEST(BlockFloatOpTest, OperationsOnThePins)
{
    // Not a number is not equal to 0, so AND must treat it as true.
    const float nan = std::nanf("");
    // Chosen for whole lengths: 9 + 16 = 25 gives 5, and adding 144 gives 169 and 13. The fourth
    // component, 7, would show up if a length included it.
    const BlockVectorValue a{3, 4, 12, 7};
    // Against the vector above, the first two components give 3 + 8 = 11 and the third adds 36 for
    // 47.
    const BlockVectorValue b{1, 2, 3, 4};
    const PinCase cases[] = {
        {-1, 1, 2, {}, {}, {}, kKept},
        {25, 1, 2, {}, {}, {}, kKept},
        {1, 2.5f, {}, {}, {}, {}, 3.5f},
        {1, {}, {}, {}, {}, {}, 0},
        {2, 2.5f, {}, {}, {}, {}, 1.5f},
        {3, 1, 2, {}, {}, {}, 3},
        {3, {}, 2, {}, {}, {}, 2},
        {4, 5, 2, {}, {}, {}, 3},
        {4, {}, 3, {}, {}, {}, -3},
        {4, 5, {}, {}, {}, {}, 5},
        {5, 5, {}, {}, {}, {}, 0},
        {6, 1, 4, {}, {}, {}, 0.25f},
        {6, 1, 0, {}, {}, {}, INFINITY},
        {7, -7, 3, {}, {}, {}, -1},
        {8, 2, {}, {}, {}, {}, -2},
        {10, 2, nan, {}, {}, {}, 1},
        {10, 2, 0, {}, {}, {}, 0},
        {11, 5, {}, {}, {}, {}, 0},
        {11, 0, -0.0f, {}, {}, {}, 0},
        {11, 0, 3, {}, {}, {}, 1},
        {12, -0.0f, {}, {}, {}, {}, 1},
        {12, {}, {}, {}, {}, {}, 0},
        {13, {}, {}, {}, a, {}, 3},
        {16, {}, {}, {}, a, {}, 7},
        {16, {}, {}, {}, {}, {}, 0},
        {17, {}, {}, {}, a, {}, 5},
        {18, {}, {}, {}, a, {}, 25},
        {19, {}, {}, {}, a, {}, 13},
        {20, {}, {}, {}, a, {}, 169},
        {21, {}, {}, {}, a, b, 11},
        {22, {}, {}, {}, a, b, 47},
        {22, {}, {}, {}, a, {}, 0},
        {24, {}, {}, (1 << 24) + 1, {}, {}, 16777216},
        {24, {}, {}, -3, {}, {}, -3},
        {24, {}, {}, {}, {}, {}, 0},
        {9, 0.5f, {}, {}, {}, {}, kKept},
        {9, 4, 4.5f, {}, {}, {}, kKept},
    };
    // Exact comparison is possible because the expected values have exact float forms. That
    // includes 2^24 + 1, which as a float becomes 16777216.
    for (const PinCase& test : cases)
        EXPECT_EQ(RunPins(test), test.expected) << "operation " << test.operation;
    // Kept out of the table because NaN is unequal even to itself, so the comparison there would
    // fail.
    EXPECT_TRUE(std::isnan(RunPins({7, 1, 0, {}, {}, {}, 0})));
}

TEST(BlockFloatOpTest, GetValueAtIndexReadsTheMatrixInStorageOrder)
{
    Block_Matrix matrix;
    // Element n holds 1.5n + 1, so element 5 is 8.5 and element 15 is 23.5. The values differ and
    // none is 0, which lets 0 stand for a failed read.
    for (std::int32_t element = 0; element < Block_Matrix::kElementCount; ++element)
        matrix.Element(element) = 1.5f * static_cast<float>(element) + 1.0f;
    const struct
    {
        // Without an index the result is 0, not element 0, which would give 1.0. An index of 2^32
        // + 5 is cut to its low 32 bits and reads element 5.
        std::optional<std::int64_t> index;
        bool withMatrix;
        float expected;
    } cases[] = {
        {5, true, 8.5f},  {0, true, 1.0f},   {15, true, 23.5f}, {16, true, 0.0f},
        {-1, true, 0.0f}, {(std::int64_t{1} << 32) + 5, true, 8.5f}, {5, false, 0.0f}, {{}, true, 0.0f},
    };
    for (const auto& test : cases)
    {
        auto op = MakeOp(23);
        Block_Integer index;
        if (test.index)
        {
            index.SetValue(*test.index);
            op->ConnectPin(&index, 2);
        }
        if (test.withMatrix)
            op->ConnectPin(&matrix, 5);
        op->Execute();
        EXPECT_EQ(op->GetValue(), test.expected) << (test.index ? *test.index : -99);
    }
}

// Set needs a target as well as a source. Once both are there, the source value goes into the
// target and into the operation block itself.
TEST(BlockFloatOpTest, SetCopiesPinZeroOnlyWhenBothPinsAreConnected)
{
    auto op = MakeOp(0);
    Block_Float source;
    Block_Float target;
    source.SetValue(9);
    op->ConnectPin(&source, 0);
    op->Execute();
    EXPECT_EQ(op->GetValue(), kKept);
    op->ConnectPin(&target, 1);
    op->Execute();
    EXPECT_EQ(op->GetValue(), 9);
    EXPECT_EQ(target.GetValue(), 9);
}

TEST(BlockFloatOpTest, ComputesOncePerFrame)
{
    auto op = MakeOp(1);
    // Switches on the limit of one computation per frame that this test is about.
    op->SetMultiChangePerFrame(false);
    Block_Float feed;
    feed.SetValue(1);
    op->ConnectPin(&feed, 0);
    GetSystemInfo().UpdateFrame(0.01f);
    op->Execute();
    feed.SetValue(10);
    // Still the same frame, so the new input of 10 is not seen and the value stays at 1 + 1 = 2.
    // The next frame gives 11.
    op->Execute();
    EXPECT_EQ(op->GetValue(), 2);
    GetSystemInfo().UpdateFrame(0.01f);
    op->Execute();
    EXPECT_EQ(op->GetValue(), 11);
}

TEST(BlockFloatOpTest, RandomStaysInItsRanges)
{
    // A fixed seed makes the draws repeatable, so a failure shows up again on the next run.
    GetRuntimeRandom().Seed(3);
    for (int draw = 0; draw < 200; ++draw)
    {
        // With pin 0 empty the draw lies between 0 and 1, and the 50 on pin 1 has no effect.
        const float unit = RunPins({9, {}, 50, {}, {}, {}, 0});
        EXPECT_TRUE(unit >= 0.0f && unit <= 1.0f) << unit;
        // A single bound is cut to a whole number and excluded: 10.7 gives whole numbers from 0 to
        // 9.
        const float below = RunPins({9, 10.7f, {}, {}, {}, {}, 0});
        EXPECT_TRUE(below >= 0.0f && below <= 9.0f && below == std::floor(below)) << below;
        // The two bounds are 5 apart, and the draw moves in whole steps from the lower one: -2.5,
        // -1.5, -0.5, 0.5 or 1.5. The upper bound is never reached.
        const float between = RunPins({9, 2.5f, -2.5f, {}, {}, {}, 0});
        EXPECT_TRUE(between >= -2.5f && between <= 1.5f && between + 2.5f == std::floor(between + 2.5f)) << between;
    }
    // A bound beyond the integers saturates rather than converting out of range.
    const float huge = RunPins({9, 1e30f, {}, {}, {}, {}, 0});
    EXPECT_TRUE(huge >= 0.0f && huge <= 32767.0f && huge == std::floor(huge)) << huge;
}

TEST_F(BlockFloatOpScriptTest, MethodsComputeIntoTheObject)
{
    const struct
    {
        // Placed between the shared declarations and the return statement, so it can use their
        // variables and must leave its result in r.
        const char* body;
        float expected;
    } cases[] = {
        {"r.Inc(a);", 8},
        {"r.SetFloat(4); r.Inc();", 5},
        {"r.Dec(a);", 6},
        {"r.SetFloat(4); r.Dec();", 3},
        {"r.Add(a, b);", 4},
        {"r.Sub(a, b);", 10},
        {"r.Mul(a, b);", -21},
        {"r.Div(b, Float(4));", -0.75f},
        {"r.Mod(Float(-7), b);", -1},
        {"r.Neg(a);", -7},
        {"r.AND_L(a, z);", 0},
        {"r.OR_L(a, z);", 1},
        {"r.NOT_L(z);", 1},
        {"r.GetY(v);", 4},
        {"r.GetW(v);", 7},
        {"r.Length2D(v);", 5},
        {"r.Length3D_SQR(v);", 169},
        {"r.Dot2D(v, w);", 11},
        {"r.Dot3D(v, w);", 47},
        {"r.ToFloat(i);", 16777216},
        {"m[5] = 2.5f; i.SetInt(5); r.GetValueAtIndex(i, m);", 2.5f},
        {"i.SetInt(16); r.GetValueAtIndex(i, m);", 0},
        {"r.Rand(Float(1)); r.Add(r, r);", 0},
    };
    // Declared anew for every body. The number 16777217 is 2^24 + 1, which ToFloat has to round to
    // 16777216.
    const std::string prelude = "Float r, z(0), a(7), b(-3); Vector v(3, 4, 12, 7), w(1, 2, 3, 4); Integer i; Matrix m;"
                                " i.SetInt(16777217); ";
    for (const auto& test : cases)
    {
        std::string exception;
        // The script returns an int, so the value is multiplied by 4 to carry quarters across:
        // -0.75 comes back as -3 and 2.5 as 10.
        EXPECT_EQ(RunTest("int test() { " + prelude + test.body + " return int(r.GetFloat() * 4); }", &exception),
                  static_cast<int>(test.expected * 4))
            << test.body << " " << exception;
    }
}

TEST_F(BlockFloatOpScriptTest, EmptyRandomRangesRaiseExceptionsAndKeepTheValue)
{
    // Neither range holds a whole step: 0.5 is cut to 0, and 2 and 2.5 lie only half apart.
    const char* bodies[] = {"r.Rand(Float(0.5f));", "r.Rand(Float(2), Float(2.5f));"};
    for (const char* body : bodies)
    {
        std::string exception;
        // When the script raises an exception, RunTest gives back the execution state instead of
        // the script's own return value, so the 0 in the text is not what arrives here.
        EXPECT_EQ(RunTest(std::string("int test() { Float r(5); ") + body + " return 0; }", &exception),
                  AngelScript::asEXECUTION_EXCEPTION)
            << body;
        EXPECT_FALSE(exception.empty()) << body;
    }
    // Without arguments there is no range that could be empty, and the draw falls between 0 and 1.
    EXPECT_EQ(RunTest("int test() { Float r(5); r.Rand(); return (r.GetFloat() >= 0 && r.GetFloat() <= 1) ? 1 : 0; }"),
              1);
}
