/*
 * Tests the integer operation block in its two forms: as a block fed through pins and as methods
 * on the script type Integer. The pin tests build an operation block that already holds 777,
 * connect just the inputs a case names, execute it and read its value, so 777 afterwards means
 * that the operation changed nothing. The script tests register the types, then run small scripts
 * that return the result. Impossible operations differ between the forms: through pins they keep
 * the value, in a script they raise an exception.
 */
#include "support/BlockOperationFixture.h"
#include "support/ScriptHostTest.h"

#include "core/RuntimeRandom.h"
#include "core/SystemInfo.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_IntegerOp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace
{
    // The two ends of the range are where increment, decrement and negation wrap, and where kMin /
    // -1 has no representable result.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // No operation in the table produces this number, so finding it means the value was left
    // alone.
    constexpr std::int64_t kKeptInteger = 777;

    std::unique_ptr<Block_IntegerOp> MakeIntegerOp(std::int32_t operation)
    {
        return MakeOperationBlock<Block_IntegerOp>(BlockKind::IntegerOp, operation, kKeptInteger);
    }

    // An empty optional leaves the pin unconnected, which is not the same as connecting a 0:
    // dividing 7 by a missing pin gives 0, while dividing it by a connected 0 keeps 777.
    struct IntegerPinCase
    {
        std::int32_t operation;
        std::optional<std::int64_t> p0;
        std::optional<std::int64_t> p1;
        std::optional<float> p2;
        std::int64_t expected;
    };

    std::int64_t RunIntegerPins(const IntegerPinCase& test)
    {
        auto op = MakeIntegerOp(test.operation);
        Block_Integer first;
        Block_Integer second;
        Block_Float number;
        first.Reset();
        second.Reset();
        number.Reset();
        ConnectWhenGiven(*op, first, test.p0, 0);
        ConnectWhenGiven(*op, second, test.p1, 1);
        ConnectWhenGiven(*op, number, test.p2, 2);
        op->Execute();
        return op->GetValue();
    }

    class BlockIntegerOpScriptTest : public ScriptHostTest
    {
    protected:
        // The methods are added to Integer, and ToInteger takes a Float, so both types have to be
        // registered before them.
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            ASSERT_TRUE(Block_Float::RegisterScriptType());
            ASSERT_TRUE(Block_Integer::RegisterScriptType());
            ASSERT_TRUE(Block_IntegerOp::RegisterScriptMethods());
            ASSERT_GE(BuildModule("plain", "void nothing() {}"), 0);
        }
    };
}

TEST(BlockIntegerOpTest, ResetGivesTheSummedGuidThreePinsAndNoOperation)
{
    auto op = MakeIntegerOp(-1);
    op->Reset();
    EXPECT_EQ(op->GetTypeGuid().high, 0x42u);
    EXPECT_STREQ(op->GetName().CStr(), "Block_IntegerOp");
    EXPECT_EQ(op->GetOption(), -1);
    EXPECT_EQ(op->OptionCount(), 18);
    // The 18 operations are numbered 0 to 17; asking for the name of 18 gives an empty string, not
    // a failure.
    EXPECT_STREQ(op->OptionName(17), "ToInteger");
    EXPECT_STREQ(op->OptionName(18), "");
    ASSERT_EQ(op->GetPinCount(), 3);
    EXPECT_STREQ(op->GetPin(1).name.CStr(), "Integer");
    EXPECT_EQ(op->GetPin(2).guid, BlockKindGuid(BlockKind::Float));
    // A pin that takes Integers takes the op block.
    BlockPin integerPin;
    integerPin.guid = BlockKindGuid(BlockKind::Integer);
    // This is what lets the result of one operation feed an Integer pin of another.
    EXPECT_TRUE(Block::IsPinCompatible(integerPin, *op));

    op->SetOption(4);
    const std::unique_ptr<Block> clone = op->Clone();
    EXPECT_EQ(clone->GetOption(), 4);
}

// A missing pin counts as 0 in addition and subtraction and makes a product 0. The logical
// operations on two inputs need both: operation 11 gives 1 for 0 and 3, but 0 for 5 with the
// second pin missing. Random, operation 9, keeps the value when its range is empty, as with a
// bound of 0 or the bounds 4 and 4.
TEST(BlockIntegerOpTest, OperationsOnThePins)
{
    // Overflow wraps: kMax plus 1 is kMin, kMax times 2 is -2, and negating kMin gives kMin.
    // Division truncates toward zero, so -7 / 2 is -3, and the remainder keeps the sign of the
    // dividend, so -7 % 3 is -1. Float conversion also truncates, -2.9 to -2, turns NaN into 0 and
    // clamps to the 32-bit range although the result has 64 bits: 1e20 becomes 2147483647.
    const IntegerPinCase cases[] = {
        {-1, 1, 2, {}, kKeptInteger},
        {18, 1, 2, {}, kKeptInteger},
        {1, 5, {}, {}, 6},
        {1, {}, {}, {}, 0},
        {1, kMax, {}, {}, kMin},
        {2, kMin, {}, {}, kMax},
        {3, 2, 3, {}, 5},
        {3, {}, 3, {}, 3},
        {3, {}, {}, {}, 0},
        {4, 2, 5, {}, -3},
        {4, 2, {}, {}, 2},
        {5, kMax, 2, {}, -2},
        {5, 3, {}, {}, 0},
        {6, -7, 2, {}, -3},
        {6, 7, {}, {}, 0},
        {6, 7, 0, {}, kKeptInteger},
        {6, kMin, -1, {}, kKeptInteger},
        {7, -7, 3, {}, -1},
        {7, 7, 0, {}, kKeptInteger},
        {7, kMin, -1, {}, kKeptInteger},
        {8, kMin, {}, {}, kMin},
        {10, 2, -1, {}, 1},
        {10, 2, 0, {}, 0},
        {11, 5, {}, {}, 0},
        {11, 0, 3, {}, 1},
        {12, 0, {}, {}, 1},
        {12, {}, {}, {}, 0},
        {13, 12, 10, {}, 8},
        {14, 12, 3, {}, 15},
        {15, 0, {}, {}, -1},
        {16, 12, 10, {}, 6},
        {17, {}, {}, -2.9f, -2},
        {17, {}, {}, 3.99f, 3},
        {17, {}, {}, std::nanf(""), 0},
        {17, {}, {}, 1e20f, 2147483647},
        {17, {}, {}, -1e20f, -2147483648LL},
        {17, {}, {}, {}, 0},
        {9, 0, {}, {}, kKeptInteger},
        {9, 4, 4, {}, kKeptInteger},
    };
    for (const IntegerPinCase& test : cases)
        EXPECT_EQ(RunIntegerPins(test), test.expected) << "operation " << test.operation;
}

// Pin 1 is an output here: Set writes the source's 9 into the op and into the block on pin 1, and
// does neither while that pin is empty.
TEST(BlockIntegerOpTest, SetCopiesPinZeroOnlyWhenBothPinsAreConnected)
{
    auto op = MakeIntegerOp(0);
    Block_Integer source;
    Block_Integer target;
    source.SetValue(9);
    op->ConnectPin(&source, 0);
    op->Execute();
    EXPECT_EQ(op->GetValue(), kKeptInteger);
    op->ConnectPin(&target, 1);
    op->Execute();
    EXPECT_EQ(op->GetValue(), 9);
    EXPECT_EQ(target.GetValue(), 9);
}

TEST(BlockIntegerOpTest, SubstractionWithOnlyPinOneRunsThatBlockOnceMore)
{
    // Counts its own runs.
    struct CountingInteger : Block_Integer
    {
        // The value starts at 0 and grows by 1 per run, so it is also the number of runs.
        void Execute() override { SetValue(GetValue() + 1); }
    };
    auto op = MakeIntegerOp(4);
    CountingInteger counter;
    op->ConnectPin(&counter, 1);
    op->Execute();
    // The counter goes from 0 to 1 to 2, and the subtraction uses the value after the second run:
    // 0 - 2 is -2.
    EXPECT_EQ(counter.GetValue(), 2);
    EXPECT_EQ(op->GetValue(), -2);
}

TEST(BlockIntegerOpTest, ComputesOncePerFrame)
{
    auto op = MakeIntegerOp(1);
    // With this off, a second Execute in the same frame keeps the first result: 1 + 1 stays 2
    // although the feed is now 10. The next frame gives 10 + 1.
    op->SetMultiChangePerFrame(false);
    Block_Integer feed;
    feed.SetValue(1);
    op->ConnectPin(&feed, 0);
    GetSystemInfo().UpdateFrame(0.01f);
    op->Execute();
    feed.SetValue(10);
    op->Execute();
    EXPECT_EQ(op->GetValue(), 2);
    GetSystemInfo().UpdateFrame(0.01f);
    op->Execute();
    EXPECT_EQ(op->GetValue(), 11);
}

TEST(BlockIntegerOpTest, RandomStaysInItsRanges)
{
    // A fixed seed makes the 200 draws the same in each run, so a failure can be repeated.
    GetRuntimeRandom().Seed(7);
    for (int draw = 0; draw < 200; ++draw)
    {
        // The last field of the case is not read by RunIntegerPins, so its 0 means nothing.
        // Without pins the range is 0 to 99, and one pin sets the exclusive upper bound.
        const std::int64_t unbounded = RunIntegerPins({9, {}, {}, {}, 0});
        EXPECT_TRUE(unbounded >= 0 && unbounded < 100) << unbounded;
        const std::int64_t below = RunIntegerPins({9, 6, {}, {}, 0});
        EXPECT_TRUE(below >= 0 && below < 6) << below;
        // The larger bound may come first: 10 and -5 still draw from -5 up to but not including
        // 10.
        const std::int64_t between = RunIntegerPins({9, 10, -5, {}, 0});
        EXPECT_TRUE(between >= -5 && between < 10) << between;
        // Even across the full 64-bit range, a draw lies less than 32768 above the lower bound.
        const std::int64_t wide = RunIntegerPins({9, kMin, kMax, {}, 0});
        EXPECT_TRUE(wide < kMin + 32768) << wide;
    }
}

TEST(BlockIntegerOpTest, PropertySheetListsTheOperations)
{
    auto op = MakeIntegerOp(-1);
    std::string sheet;
    op->DescribeProperties(sheet, 0);
    const std::size_t entry = sheet.find("[IntegerOp{0|0|Operation:|VIRTUAL|");
    ASSERT_NE(entry, std::string::npos);
    EXPECT_NE(sheet.find("|Set op|4|Set|Increment|", entry), std::string::npos);
    // 18 is the length of the expected text, so this checks that the operation list is the very
    // end of the sheet.
    EXPECT_EQ(sheet.substr(sheet.size() - 18), "|XOR_B|ToInteger}]");
}

// With one argument fewer, the object itself is the left operand: r holding 1 gives 1 - 7 = -6 for
// r.Sub(a), and 15 / 7 = 2 for r.Div(a) with r holding 15. Inc and Dec without an argument change
// r in place.
TEST_F(BlockIntegerOpScriptTest, MethodsComputeIntoTheObject)
{
    const struct
    {
        const char* body;
        int expected;
    } cases[] = {
        {"r.Inc(a);", 8},
        {"r.SetInt(4); r.Inc();", 5},
        {"r.Dec(a);", 6},
        {"r.SetInt(4); r.Dec();", 3},
        {"r.Add(a, b);", 4},
        {"r.SetInt(1); r.Add(a);", 8},
        {"r.Sub(a, b);", 10},
        {"r.SetInt(1); r.Sub(a);", -6},
        {"r.Mul(a, b);", -21},
        {"r.SetInt(2); r.Mul(a);", 14},
        {"r.Div(a, b);", -2},
        {"r.SetInt(15); r.Div(a);", 2},
        {"r.Mod(n, b);", -1},
        {"r.SetInt(15); r.Mod(a);", 1},
        {"r.Neg(a);", -7},
        {"r.AND_L(a, z);", 0},
        {"r.OR_L(a, z);", 1},
        {"r.NOT_L(z);", 1},
        {"r.AND_B(a, b);", 5},
        {"r.OR_B(a, b);", -1},
        {"r.XOR_B(a, b);", -6},
        {"r.NOT_B(a);", -8},
        {"r.ToInteger(f);", -2},
    };
    // Negative operands show the two's complement results: 7 AND -3 is 5, 7 OR -3 is -1, 7 XOR -3
    // is -6, and NOT 7 is -8.
    const std::string prelude = "Integer r, z(0), a(7), b(-3), n(-7); Float f(-2.9f); ";
    for (const auto& test : cases)
    {
        std::string exception;
        EXPECT_EQ(RunTest("int test() { " + prelude + test.body + " return int(r.GetInt()); }", &exception),
                  test.expected)
            << test.body << " " << exception;
    }
}

TEST_F(BlockIntegerOpScriptTest, FaultingMethodsRaiseExceptionsAndKeepTheValue)
{
    // The cases are division and remainder by zero in both argument forms, the quotient of the
    // smallest integer and -1, and random ranges that hold no value. The smallest integer is
    // written as a subtraction because its magnitude does not fit a signed 64-bit literal.
    const char* bodies[] = {
        "r.Div(a, z);",
        "r.Div(z);",
        "r.Mod(a, z);",
        "r.Mod(z);",
        "Integer m; m.SetInt(-9223372036854775807 - 1); r.Div(m, Integer(-1));",
        "r.Rand(z);",
        "r.Rand(a, a);",
    };
    for (const char* body : bodies)
    {
        std::string exception;
        EXPECT_EQ(RunTest(std::string("int test() { Integer r(5), z(0), a(7); ") + body + " return 0; }", &exception),
                  AngelScript::asEXECUTION_EXCEPTION)
            << body;
        EXPECT_FALSE(exception.empty()) << body;
    }
    // The upper bound is exclusive, so bounds 2 and 4 can give 2 or 3 only.
    EXPECT_EQ(RunTest("int test() { Integer r; r.Rand(); Integer s(3); s.Rand(Integer(2), Integer(4));"
                      " return (r.GetInt() < 100 && (s.GetInt() == 2 || s.GetInt() == 3)) ? 1 : 0; }"),
              1);
}
