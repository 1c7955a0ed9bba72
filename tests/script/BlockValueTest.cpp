/*
 * Tests the Float, Integer and Vector value blocks, first as blocks made by the factory and then
 * as types in AngelScript. The C++ tests follow a value from SetValue or a connected pin through
 * Execute, copying, watching, property sheets and written fields. The script tests wrap short
 * bodies in a function returning int and pack several results into its decimal digits, so one
 * number checks a whole chain of operators. Faults are expected to end as script exceptions that
 * leave the engine usable.
 */
#include "support/BlockWrittenFields.h"
#include "support/ScriptHostTest.h"

#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>

namespace
{
    // Digits are masked at the start or after a bar, so a watch line loses its leading address but
    // keeps a long value that follows a space, such as 4294967301.
    std::string MaskedValueText(const std::string& text)
    {
        return std::regex_replace(text, std::regex("(^|\\|)[0-9]{6,}"), "$1@");
    }

    // The factory returns a plain Block pointer, and the cast yields null if the kind does not
    // produce a T. The first test asserts on this before the others rely on it.
    template <typename T>
    std::unique_ptr<T> Make(BlockKind kind)
    {
        std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(kind));
        return std::unique_ptr<T>(dynamic_cast<T*>(block.release()));
    }

    // Gives each test an engine that knows the three value types.
    class BlockValueScriptTest : public ScriptHostTest
    {
    protected:
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            ASSERT_TRUE(Block_Float::RegisterScriptType());
            ASSERT_TRUE(Block_Integer::RegisterScriptType());
            // Vector comes last because its operators and component accessors use Float, which
            // AngelScript must already know when they are declared.
            ASSERT_TRUE(Block_Vector::RegisterScriptType());
            // One refused registration would make every later build fail.
            ASSERT_GE(BuildModule("plain", "void nothing() {}"), 0);
        }
    };

    // The body is the inside of an int function and must return on its own; expected is the int it
    // returns.
    struct ScriptCase
    {
        const char* body;
        int expected;
    };
}

// A scalar has nothing to compute, so Execute must leave 2.5 and -4 untouched. The vector has one
// Float pin per component, unconnected at first, and no growth pattern, so pins cannot be added to
// it through growth.
TEST(BlockValueTest, FactoryValuesStartAtZeroAndExecuteChangesNoScalar)
{
    auto number = Make<Block_Float>(BlockKind::Float);
    auto integer = Make<Block_Integer>(BlockKind::Integer);
    auto vector = Make<Block_Vector>(BlockKind::Vector);
    ASSERT_TRUE(number && integer && vector);
    EXPECT_EQ(number->GetValue(), 0.0f);
    EXPECT_EQ(integer->GetValue(), 0);
    EXPECT_EQ(vector->GetValue(), (BlockVectorValue{0, 0, 0, 0}));
    ASSERT_EQ(vector->GetPinCount(), 4);
    for (std::int32_t pin = 0; pin < 4; ++pin)
    {
        EXPECT_EQ(vector->GetPin(pin).guid, BlockKindGuid(BlockKind::Float));
        EXPECT_STREQ(vector->GetPin(pin).name.CStr(), "Float");
        EXPECT_EQ(vector->GetPin(pin).block, nullptr);
    }
    EXPECT_EQ(vector->GetPinGrowth(), nullptr);

    number->SetValue(2.5f);
    integer->SetValue(-4);
    number->Execute();
    integer->Execute();
    EXPECT_EQ(number->GetValue(), 2.5f);
    EXPECT_EQ(integer->GetValue(), -4);
}

// A connected pin overwrites its own component and the others keep their stored values: with 9 on
// pin 2, {1, 2, 3, 4} becomes {1, 2, 9, 4}.
TEST(BlockValueTest, VectorTakesTheComponentsOfConnectedFloats)
{
    auto vector = Make<Block_Vector>(BlockKind::Vector);
    auto feed = Make<Block_Float>(BlockKind::Float);
    vector->SetValue({1, 2, 3, 4});
    feed->SetValue(9);
    vector->ConnectPin(feed.get(), 2);
    vector->Execute();
    EXPECT_EQ(vector->GetValue(), (BlockVectorValue{1, 2, 9, 4}));
    vector->SetValue({1, 2, 3, 4});
    // No frame has passed since the last Execute, yet the pin is read again and replaces the 3
    // that SetValue put back.
    vector->Execute();
    EXPECT_EQ(vector->GetValue(), (BlockVectorValue{1, 2, 9, 4}));
}

// Copying between kinds does nothing and never converts. If it did, the Float's 1.5 would turn
// into 7 from the Integer, or the Integer's 7 into 1.
TEST(BlockValueTest, ValuesCopyOnlyWithinTheirFamily)
{
    auto number = Make<Block_Float>(BlockKind::Float);
    auto other = Make<Block_Float>(BlockKind::Float);
    auto integer = Make<Block_Integer>(BlockKind::Integer);
    auto vector = Make<Block_Vector>(BlockKind::Vector);
    other->SetValue(1.5f);
    integer->SetValue(7);
    vector->SetValue({1, 2, 3, 4});

    number->AssignFrom(*other);
    EXPECT_EQ(number->GetValue(), 1.5f);
    number->CopyValueFrom(*integer);
    number->AssignFrom(*vector);
    integer->CopyValueFrom(*number);
    vector->AssignFrom(*integer);
    EXPECT_EQ(number->GetValue(), 1.5f);
    EXPECT_EQ(integer->GetValue(), 7);
    EXPECT_EQ(vector->GetValue(), (BlockVectorValue{1, 2, 3, 4}));

    // The clone is made through the base class, so the cast checks that it is still a vector
    // holding the same value and pins.
    const std::unique_ptr<Block> clone = vector->Clone();
    EXPECT_EQ(dynamic_cast<Block_Vector&>(*clone).GetValue(), (BlockVectorValue{1, 2, 3, 4}));
    EXPECT_EQ(clone->GetPinCount(), 4);
}

// A watch path is a list of indices, and the last argument picks the level. Level 0 answers with
// the number of entries, level 1 with 1 for a valid index, and anything else with -1.
TEST(BlockValueTest, WatchAnswersAndLines)
{
    auto vector = Make<Block_Vector>(BlockKind::Vector);
    auto integer = Make<Block_Integer>(BlockKind::Integer);
    vector->SetValue({1, 2, 3.5f, 4});
    // The value is 4294967301, more than 32 bits can hold, so the watch line would show 5 if the
    // upper half were lost on the way.
    integer->SetValue((std::int64_t{1} << 32) + 5);

    const std::int32_t path[] = {0, 3};
    const std::int32_t beyond[] = {0, 4};
    const std::int32_t negative[] = {0, -1};
    EXPECT_EQ(vector->WatchIndex(path, 0, 0), 4);
    EXPECT_EQ(vector->WatchIndex(path, 0, 1), 1);
    // A vector has the indices 0 to 3, so 4 and -1 are both refused, and so is a level beyond 1.
    EXPECT_EQ(vector->WatchIndex(beyond, 0, 1), -1);
    EXPECT_EQ(vector->WatchIndex(negative, 0, 1), -1);
    EXPECT_EQ(vector->WatchIndex(path, 0, 2), -1);
    EXPECT_EQ(integer->WatchIndex(path, 0, 0), 1);
    // An Integer has a single entry. Index 3, valid for the vector above, is therefore refused
    // here.
    EXPECT_EQ(integer->WatchIndex(path, 0, 1), -1);

    std::string line;
    vector->DescribeWatch(path, 0, 0, line);
    EXPECT_EQ(MaskedValueText(line), "@ Block_Vector");
    const std::int32_t third[] = {0, 2};
    vector->DescribeWatch(third, 0, 1, line);
    EXPECT_EQ(MaskedValueText(line), "@ [2] 3.500000");
    const std::int32_t first[] = {0, 0};
    integer->DescribeWatch(first, 0, 1, line);
    EXPECT_EQ(MaskedValueText(line), "@ Integer m_intValue 4294967301");
    line = "kept";
    // An index outside the range leaves the caller's line alone instead of clearing it, so old
    // text remains if the caller does not check WatchIndex first.
    integer->DescribeWatch(beyond, 0, 1, line);
    EXPECT_EQ(line, "kept");

    auto number = Make<Block_Float>(BlockKind::Float);
    number->SetValue(-0.25f);
    number->DescribeWatch(first, 0, 1, line);
    EXPECT_EQ(MaskedValueText(line), "@ Float m_floatValue -0.250000");
}

// The general entries come first and the value's own entries after them, four for a vector and one
// for an integer. The second argument ends up as the last field of the Name entry, 0 in the first
// sheet and 1 in the second.
TEST(BlockValueTest, PropertySheetsAddTheValueEntries)
{
    auto vector = Make<Block_Vector>(BlockKind::Vector);
    std::string sheet;
    vector->DescribeProperties(sheet, 0);
    EXPECT_EQ(MaskedValueText(sheet), "[General{0|0|Name:|TEXTBOX|@|1|10|0}][General{0|2|Serializable:|CHECKBOX|@}]"
                                      "[Vector{0|0|X:|NUMERIC|@|-100|100|0.01|2}][Vector{0|1|Y:|NUMERIC|@|-100|100|0.01|2}]"
                                      "[Vector{0|2|Z:|NUMERIC|@|-100|100|0.01|2}][Vector{0|3|W:|NUMERIC|@|-100|100|0.01|2}]");
    auto integer = Make<Block_Integer>(BlockKind::Integer);
    integer->DescribeProperties(sheet, 1);
    EXPECT_EQ(MaskedValueText(sheet), "[General{0|0|Name:|TEXTBOX|@|1|10|1}][General{0|2|Serializable:|CHECKBOX|@}]"
                                      "[Integer{0|0|m_intValue|NUMERIC|@|-1000|1000|1|0}]");
}

// Guards the order in which fields are written: the vector's value must follow the fields of the
// base class.
TEST(BlockValueTest, FieldsFollowTheBaseFieldsInOrder)
{
    auto vector = Make<Block_Vector>(BlockKind::Vector);
    vector->SetValue({1, 2, 3, 4});
    const std::string xml = WrittenFields(*vector);
    std::size_t position = 0;
    for (const char* field : {"GUID", "m_extendedPinsCount", "m_IsVirtual", "m_IsMultiChangePerFrame", "m_vectorValue"})
    {
        // Searching from the previous match makes this a test of order too, since a field written
        // too early is not found again.
        const std::size_t found = xml.find(field, position);
        ASSERT_NE(found, std::string::npos) << field << " in " << xml;
        position = found;
    }
    EXPECT_NE(WrittenFields(*Make<Block_Integer>(BlockKind::Integer)).find("m_intValue"), std::string::npos);
    EXPECT_NE(WrittenFields(*Make<Block_Float>(BlockKind::Float)).find("m_floatValue"), std::string::npos);
}

// Covers construction, assignment, arithmetic and comparison for the three types, with expected
// numbers small enough to work out by hand.
TEST_F(BlockValueScriptTest, OperatorsOfTheScriptTypes)
{
    // Float division by zero gives infinity or NaN without an exception. Integer division drops
    // the fraction, so 7 / -2 is -3, and adding 1 to the largest value wraps to the smallest. For
    // vectors, ^ of the X and Y axes gives -1 in Z, and * of two vectors leaves W out: 1 + 2 + 3 =
    // 6 despite the hundreds. Equality does compare W. GetVector refers to the object itself, so
    // writing through it changes a but not the copies b and c, giving 6 + 10 + 100 = 116.
    const ScriptCase cases[] = {
        // Float
        {"Float a; return a.GetFloat() == 0 ? 1 : 0;", 1},
        {"Float a(2.5); Float b(a); b.SetFloat(1); return int((a.GetFloat() + b.GetFloat()) * 10);", 35},
        {"Float a(6), b(1.5); return int((a + b).GetFloat() * 10 + (a - b).GetFloat());", 79},
        {"Float a(6), b(1.5); return int((a * b).GetFloat() * 10 + (a / b).GetFloat());", 94},
        {"Float a(1), z(0); float q = (a / z).GetFloat(); return q > 3.4e38 ? 1 : 0;", 1},
        {"Float z(0); Float n = z / z; return (n == n) ? 0 : 1;", 1},
        {"Float a(2), b(2); return a == b ? 1 : 0;", 1},
        {"Float a; a = 3; Float b; b = a; b += a; b *= a; b -= a; b /= Float(3); return int(b.GetFloat());", 5},
        // Integer
        {"Integer a(7), b(-2); return int((a / b).GetInt());", -3},
        {"Integer a(-1), b(-1); return int((a * b).GetInt());", 1},
        {"Integer a; a = -1; return a.GetInt() == -1 ? 1 : 0;", 1},
        {"Integer a; a.SetInt(9223372036854775807); Integer b = a + Integer(1); "
         "return b.GetInt() == -9223372036854775807 - 1 ? 1 : 0;",
         1},
        {"Integer a(9), b(4); return int((a - b).GetInt() * 10 + (a + b).GetInt());", 63},
        {"Integer a(5); Integer b(a); b += a; b *= a; b -= Integer(10); b /= Integer(4); return int(b.GetInt());", 10},
        {"Integer a(3), b(3); return (a == b && !(a == Integer(4))) ? 1 : 0;", 1},
        // Vector
        {"Vector c = Vector(1, 0, 0, 7) ^ Vector(0, 1, 0, 7); "
         "return (c == Vector(0, 0, -1, 0)) ? 1 : 0;",
         1},
        {"return int(Vector(1, 2, 3, 100) * Vector(1, 1, 1, 100));", 6},
        {"Vector v = Vector(2, 4, 6, 8) / Float(2); return v == Vector(1, 2, 3, 4) ? 1 : 0;", 1},
        {"Vector v = Vector(1, 1, 1, 1) / Float(0); return (v.x > 3.4e38 && v.w > 3.4e38) ? 1 : 0;", 1},
        {"Vector a(1, 2, 3, 4); Vector b = a + a - Vector(1, 1, 1, 1); return int(b[0] + b[1] * 10 + b[3] * 100);",
         731},
        {"Vector a(1, 2, 3, 4); Vector b = a * Float(2) + Float(3) * a + a * 2.0f + 1.0f * a; "
         "return int(b.w);",
         32},
        {"Vector a(1, 2, 3, 4); a += a; a -= Vector(1, 1, 1, 1); a *= Float(2); a *= 2.0f; a /= Float(4); "
         "a /= 0.5f; return int(a.x + a.y * 10 + a.z * 100 + a.w * 1000);",
         15062},
        {"Vector a; a[2] = 5; a.y = 3; return int(a[2] * 10 + a.y);", 53},
        {"Vector a(1, 2, 3, 4); a.set_X(Float(9)); a.Z = Float(8); "
         "return int(a.X.GetFloat() + a.Y.GetFloat() * 10 + a.z * 100 + a.W.GetFloat() * 1000);",
         4829},
        {"Vector a(1, 2, 3, 4); Vector b = a; Vector c(a); a.GetVector().x = 6; return int(a.x + b.x * 10 + c.x * 100);",
         116},
        {"Vector a(1, 1, 1, 1); Vector b(1, 1, 1, 0); return (a == b) ? 0 : 1;", 1},
    };
    for (const ScriptCase& test : cases)
    {
        std::string exception;
        // The body and the exception text go into the failure message, because a wrong number
        // alone would not tell which row failed or that it stopped early.
        EXPECT_EQ(RunTest(std::string("int test() { ") + test.body + " }", &exception), test.expected)
            << test.body << " " << exception;
    }
}

// Dividing an Integer by zero, dividing the smallest Integer by -1, whose result does not fit in
// 64 bits, and indexing a vector outside 0 to 3 must all stop the script with an exception rather
// than bring down the host process.
TEST_F(BlockValueScriptTest, FaultingOperationsRaiseScriptExceptions)
{
    // The expected field is not read in this test; the run has to end in an exception before the
    // return is reached.
    const ScriptCase cases[] = {
        {"Integer a(1), z(0); Integer q = a / z; return 0;", 0},
        {"Integer a(1), z(0); a /= z; return 0;", 0},
        {"Integer a; a.SetInt(-9223372036854775807 - 1); Integer q = a / Integer(-1); return 0;", 0},
        {"Vector a; return int(a[4]);", 0},
        {"Vector a; a[-1] = 2; return 0;", 0},
    };
    for (const ScriptCase& test : cases)
    {
        std::string exception;
        EXPECT_EQ(RunTest(std::string("int test() { ") + test.body + " }", &exception),
                  AngelScript::asEXECUTION_EXCEPTION)
            << test.body;
        // The exception must also carry a message, so that a script author can see what went
        // wrong.
        EXPECT_FALSE(exception.empty()) << test.body;
    }
    // The module still builds and runs after the exceptions.
    EXPECT_EQ(RunTest("int test() { Integer a(8); a /= Integer(2); return int(a.GetInt()); }"), 4);
}

TEST_F(BlockValueScriptTest, ScriptLocalsAndMembersOfEveryValueKind)
{
    // Value objects at every 4-byte offset of the script stack and inside
    // script objects; the sanitizers check the blocks placed in them.
    const char* text = "class Holder { int pad; Float f; Integer i; Vector v; }\n"
                       "int test() { int a = 1; Float f(1); int b = 2; Integer i(2); float c = 3; Vector v(1, 2, 3, 4);"
                       " Holder h; h.f = f; h.i = i; h.v = v; int8 d = 4; Float g = f + h.f;"
                       " return int(g.GetFloat() + h.i.GetInt() * 10 + h.v.w * 100) + a + b + int(c) + d; }";
    // The sum is 2 from g, 20 from h.i and 400 from h.v.w, plus 1 + 2 + 3 + 4 from the plain
    // locals. Those locals sit between the value objects to shift their places on the stack, and
    // counting them shows that no object overwrote its neighbour.
    EXPECT_EQ(RunTest(text), 432);
}
