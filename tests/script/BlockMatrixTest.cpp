/*
 * Tests the matrix block, the matrix operation block and the script type Matrix. A matrix is 16
 * floats stored row by row, with the axes in rows 0 to 2 and the translation in row 3, so element
 * 12 is the x of the move. Pin tests start from an op holding a recognisable matrix, connect the
 * inputs a case names, execute and compare. Script tests run a body that passes its result to a
 * registered Capture function, which stores it in a global for the comparison. Several cases occur
 * in both forms with the same expected matrices.
 */
#include "support/BlockOperationFixture.h"
#include "support/BlockWrittenFields.h"
#include "support/ScriptHostTest.h"

#include "core/SystemInfo.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_MatrixOp.h"
#include "script/blocks/Block_Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <regex>
#include <string>

namespace
{
    using Matrix = BlockMatrixValue;

    // Half of pi; cases built on it are compared with a tolerance, since its cosine as a float is
    // not exactly 0.
    constexpr float kQuarterTurn = 1.57079633f;
    // The op's value before it runs; an operation that changes nothing
    // leaves it, translation row included.
    constexpr Matrix kKeptMatrix = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 1, 2, 3, 4};
    // Axes scaled by 2, 3 and 4, moved to (5, 6, 7).
    constexpr Matrix kScaledMoved = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    // Vectors multiply from the left, so row 0 is where the x axis goes: (1, 0, 0) turns to (0, 1,
    // 0), and the y axis turns to (-1, 0, 0).
    constexpr Matrix kTurnAboutZ = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The matrix is taken by value, so the constants passed in stay as they are. All four
    // components are replaced, and an empty vector gives a row of zeros.
    Matrix WithRow(Matrix m, std::size_t row, const BlockVectorValue& v)
    {
        for (std::size_t column = 0; column < 4; ++column)
            m[row * 4 + column] = v[column];
        return m;
    }

    // The index counts along the rows: 5 is row 1, column 1.
    Matrix WithElement(Matrix m, std::size_t index, float value)
    {
        m[index] = value;
        return m;
    }

    // The last element stays 1, as the result of a scale operation is expected to have it.
    Matrix Diagonal(float x, float y, float z)
    {
        return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
    }

    // A turn, a uniform scale of 2 and a move.
    Matrix TurnedScaledMoved()
    {
        // The 2 is the scale: rows 0 and 2 are (c, 0, -s) and (s, 0, c), each of length 2 like row
        // 1, around a turn of 0.6 about the y axis.
        const float c = 2 * std::cos(0.6f);
        const float s = 2 * std::sin(0.6f);
        return {c, 0, -s, 0, 0, 2, 0, 0, s, 0, c, 0, -3, 4, 5, 1};
    }

    // Inverses and turns go through float rounding, so elements may differ by 1e-5. A NaN element
    // still fails, since no comparison with it holds.
    void ExpectMatrixNear(const Matrix& actual, const Matrix& expected, const std::string& what)
    {
        for (std::size_t index = 0; index < actual.size(); ++index)
            EXPECT_NEAR(actual[index], expected[index], 1e-5f) << what << " element " << index;
    }

    // Starting from kKeptMatrix lets a case tell an untouched value from a computed identity.
    std::unique_ptr<Block_MatrixOp> MakeMatrixOp(std::int32_t operation)
    {
        return MakeOperationBlock<Block_MatrixOp>(BlockKind::MatrixOp, operation, kKeptMatrix);
    }

    // The digit in a field name is the pin it feeds, and an empty optional leaves that pin
    // unconnected. Pin 6 serves two operations: it is the blend fraction for 9 and the element
    // index for 19, where pin 7 carries the new element.
    struct MatrixPinCase
    {
        std::int32_t operation;
        std::optional<Matrix> m0;
        std::optional<Matrix> m1;
        std::optional<BlockVectorValue> p2;
        std::optional<BlockVectorValue> p3;
        std::optional<BlockVectorValue> p4;
        std::optional<float> f6;
        std::optional<float> f7;
        Matrix expected;
    };

    Matrix RunMatrixPins(const MatrixPinCase& test)
    {
        auto op = MakeMatrixOp(test.operation);
        Block_Matrix first;
        Block_Matrix second;
        // These feed pins 2, 3 and 4. The op's fourth vector pin, number 5, is not connected by
        // any case.
        Block_Vector vectors[3];
        Block_Float index;
        Block_Float element;
        ConnectWhenGiven(*op, first, test.m0, 0);
        ConnectWhenGiven(*op, second, test.m1, 1);
        ConnectWhenGiven(*op, vectors[0], test.p2, 2);
        ConnectWhenGiven(*op, vectors[1], test.p3, 3);
        ConnectWhenGiven(*op, vectors[2], test.p4, 4);
        ConnectWhenGiven(*op, index, test.f6, 6);
        ConnectWhenGiven(*op, element, test.f7, 7);
        op->Execute();
        return op->GetValue();
    }

    // Capture is registered as a plain function without an object, so a global carries its result
    // back to the test.
    Matrix gCapturedMatrix{};

    void CaptureMatrix(const BlockScriptValue<Block_Matrix>& value)
    {
        gCapturedMatrix = value.Get().GetValue();
    }

    class BlockMatrixScriptTest : public ScriptHostTest
    {
    protected:
        // Order matters: a declaration can name only registered types, so Float, Integer and
        // Vector come before Matrix and its methods, and Capture comes after Matrix, which appears
        // in its signature.
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            ASSERT_TRUE(Block_Float::RegisterScriptType());
            ASSERT_TRUE(Block_Integer::RegisterScriptType());
            ASSERT_TRUE(Block_Vector::RegisterScriptType());
            ASSERT_TRUE(Block_Matrix::RegisterScriptType());
            ASSERT_TRUE(Block_MatrixOp::RegisterScriptMethods());
            ASSERT_GE(Engine()->RegisterGlobalFunction("void Capture(const Matrix &in)", AngelScript::asFUNCTION(CaptureMatrix),
                                                      AngelScript::asCALL_CDECL),
                      0);
            ASSERT_GE(BuildModule("plain", "void nothing() {}"), 0);
        }

        // Runs the body and answers the matrix it captured last.
        static Matrix Captured(const std::string& body)
        {
            // Cleared first, so a script that stops before Capture gives a zero matrix and not the
            // result of the previous case.
            gCapturedMatrix = {};
            std::string exception;
            EXPECT_EQ(RunTest("int test() { " + body + " return 0; }", &exception), 0) << body << " " << exception;
            return gCapturedMatrix;
        }
    };
}

TEST(BlockMatrixTest, NewAndResetBlocksHoldTheIdentity)
{
    EXPECT_EQ(Block_Matrix().GetValue(), kBlockIdentityMatrix);
    std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(BlockKind::Matrix));
    auto* matrix = dynamic_cast<Block_Matrix*>(block.get());
    ASSERT_TRUE(matrix);
    EXPECT_EQ(matrix->GetTypeGuid().high, 0x10u);
    EXPECT_STREQ(matrix->GetName().CStr(), "Block_Matrix");
    // There is one Vector pin per row of the matrix.
    ASSERT_EQ(matrix->GetPinCount(), 4);
    EXPECT_EQ(matrix->GetPin(3).guid, BlockKindGuid(BlockKind::Vector));
    matrix->SetValue(kKeptMatrix);
    matrix->Reset();
    EXPECT_EQ(matrix->GetValue(), kBlockIdentityMatrix);
    // A Reset that added its pins again, without dropping the old ones, would show 8 here.
    EXPECT_EQ(matrix->GetPinCount(), 4);
}

// Pin n feeds row n with all four components. Rows 0 and 2 have no vector and keep their identity
// values, while the 4 and the 8 reach the last column.
TEST(BlockMatrixTest, ExecuteOverwritesOnlyRowsWithConnectedVectors)
{
    Block_Matrix matrix;
    matrix.Reset();
    Block_Vector second;
    Block_Vector fourth;
    second.SetValue({1, 2, 3, 4});
    fourth.SetValue({5, 6, 7, 8});
    matrix.ConnectPin(&second, 1);
    matrix.ConnectPin(&fourth, 3);
    matrix.Execute();
    EXPECT_EQ(matrix.GetValue(), (Matrix{1, 0, 0, 0, 1, 2, 3, 4, 0, 0, 1, 0, 5, 6, 7, 8}));
}

TEST(BlockMatrixTest, WatchShowsSixteenElements)
{
    Block_Matrix matrix;
    matrix.SetValue(kScaledMoved);
    // The second entry selects the element; 6 is row 1, column 2, which is 0 in kScaledMoved.
    std::int32_t path[2] = {0, 6};
    // With a last argument of 0 the answer is the number of elements, 16; with 1 it is the result
    // for the single element named by path[1].
    EXPECT_EQ(matrix.WatchIndex(path, 0, 0), 16);
    EXPECT_EQ(matrix.WatchIndex(path, 0, 1), 1);
    std::string line;
    matrix.DescribeWatch(path, 0, 1, line);
    // The leading number is not fixed by the test, so a pattern stands in for it while the index
    // and the value must match exactly.
    EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+ \\[6\\] 0\\.000000"))) << line;
    // Element 12 is the first of the translation row, so the line must now show 5.
    path[1] = 12;
    matrix.DescribeWatch(path, 0, 1, line);
    EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+ \\[12\\] 5\\.000000"))) << line;
    // These are the nearest indices outside 0 to 15, and both must give -1.
    for (const std::int32_t outside : {16, -1})
    {
        path[1] = outside;
        EXPECT_EQ(matrix.WatchIndex(path, 0, 1), -1) << outside;
    }
    std::string sheet;
    matrix.DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("[Matrix{3|2||NUMERIC|"), std::string::npos) << sheet;
}

TEST(BlockMatrixTest, MatrixOpResetGivesTheSummedGuidEightPinsAndNoOperation)
{
    auto op = MakeMatrixOp(-1);
    EXPECT_EQ(op->GetTypeGuid().high, 0x210u);
    EXPECT_STREQ(op->GetName().CStr(), "Block_MatrixOp");
    EXPECT_EQ(op->GetValue(), kKeptMatrix);
    EXPECT_EQ(op->GetOption(), -1);
    // The operations are numbered 0 to 19, so the name at 19 is the last one.
    EXPECT_EQ(op->OptionCount(), 20);
    EXPECT_STREQ(op->OptionName(10), "PosOrientUp");
    EXPECT_STREQ(op->OptionName(19), "SetValueAtIndex");
    ASSERT_EQ(op->GetPinCount(), 8);
    // The order of the pins is the op's contract with RunMatrixPins: two matrices, four vectors,
    // then two floats.
    const BlockKind kinds[] = {BlockKind::Matrix, BlockKind::Matrix, BlockKind::Vector, BlockKind::Vector,
                               BlockKind::Vector, BlockKind::Vector, BlockKind::Float,  BlockKind::Float};
    for (std::int32_t pin = 0; pin < 8; ++pin)
        EXPECT_EQ(op->GetPin(pin).guid, BlockKindGuid(kinds[pin])) << pin;
    op->SetOption(9);
    auto clone = op->Clone();
    // A clone carries the chosen operation and also the current matrix, not the identity of a new
    // block.
    EXPECT_EQ(clone->GetOption(), 9);
    EXPECT_EQ(dynamic_cast<Block_Matrix&>(*clone).GetValue(), kKeptMatrix);
    std::string sheet;
    op->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("[MatrixOp{0|0|Operation:|VIRTUAL|"), std::string::npos);
    EXPECT_NE(sheet.find("|Set op|4|Set|Inverse|"), std::string::npos);
    EXPECT_NE(sheet.find("|SetValueAtIndex}]"), std::string::npos);
}

TEST(BlockMatrixTest, FieldsEndWithTheMatrixAndTheOperation)
{
    auto op = MakeMatrixOp(13);
    const std::string xml = WrittenFields(*op);
    const std::size_t matrix = xml.find("m_matrixValue");
    const std::size_t operation = xml.find("m_opType");
    ASSERT_NE(matrix, std::string::npos) << xml;
    ASSERT_NE(operation, std::string::npos) << xml;
    // The order is checked as well as the presence: the general block field, then the matrix, then
    // the operation.
    EXPECT_LT(xml.find("m_IsMultiChangePerFrame"), matrix);
    EXPECT_LT(matrix, operation);
    // The search starts at the operation field, so a 13 that happens to stand earlier in the text
    // does not count.
    EXPECT_NE(xml.find("13", operation), std::string::npos) << xml;
    EXPECT_EQ(WrittenFields(Block_Matrix()).find("m_opType"), std::string::npos);
}

// A missing input has a fixed outcome per operation. Inverse, transpose and the rotation and scale
// extractions give the identity, and so does interpolation without its second matrix or fraction.
// Extracting a translation gives an identity with a zero bottom row, while setting an axis or
// creating a translation keeps the old matrix. Operation 10 keeps it even with its inputs
// connected.
TEST(BlockMatrixTest, OperationsOnThePins)
{
    const Matrix identity = kBlockIdentityMatrix;
    // Combines turn, scale and move, so extracting the scale must measure the rows: each has
    // length 2. Blending this matrix with itself must give it back for any fraction, here 0.3.
    const Matrix turned = TurnedScaledMoved();
    // The 9 shows which operations use the fourth component: 15 to 18 copy it into their row,
    // while translation and scale ignore it and leave the last column as in the identity.
    const BlockVectorValue p{1, 2, 3, 9};
    // Inverting kScaledMoved gives 1/2, 1/3 and 1/4 on the diagonal and a move of -5/2, -6/3 and
    // -7/4. Multiplication puts pin 0 on the left: row 0 of the turn, (0, 1, 0, 0), picks row 1 of
    // the scale, (0, 3, 0, 0). For operation 8, eye minus target is (4, 0, 0), which normalises to
    // (1, 0, 0) and fills the third column; the bottom row holds the negated dot products of the
    // eye with the three axes: 3, -2, -1.
    const MatrixPinCase cases[] = {
        {-1, kScaledMoved, {}, {}, {}, {}, {}, {}, kKeptMatrix},
        {20, kScaledMoved, {}, {}, {}, {}, {}, {}, kKeptMatrix},
        {0, kScaledMoved, {}, {}, {}, {}, {}, {}, kKeptMatrix},
        {1, kScaledMoved, {}, {}, {}, {}, {}, {}, {0.5f, 0, 0, 0, 0, 1 / 3.0f, 0, 0, 0, 0, 0.25f, 0, -2.5f, -2, -1.75f, 1}},
        {1, {}, {}, {}, {}, {}, {}, {}, identity},
        {2, kScaledMoved, {}, {}, {}, {}, {}, {}, identity},
        {3, kScaledMoved, {}, {}, {}, {}, {}, {}, {2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 4, 7, 0, 0, 0, 1}},
        {3, {}, {}, {}, {}, {}, {}, {}, identity},
        {4, kTurnAboutZ, kScaledMoved, {}, {}, {}, {}, {}, {0, 3, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}},
        {4, kScaledMoved, {}, {}, {}, {}, {}, {}, identity},
        {5, kScaledMoved, {}, {}, {}, {}, {}, {}, WithRow(identity, 3, {5, 6, 7, 1})},
        {5, {}, {}, {}, {}, {}, {}, {}, WithRow(identity, 3, {})},
        {6, kScaledMoved, {}, {}, {}, {}, {}, {}, WithRow(kScaledMoved, 3, {})},
        {6, {}, {}, {}, {}, {}, {}, {}, identity},
        {7, turned, {}, {}, {}, {}, {}, {}, Diagonal(2, 2, 2)},
        {7, kScaledMoved, {}, {}, {}, {}, {}, {}, Diagonal(2, 3, 4)},
        {7, {}, {}, {}, {}, {}, {}, {}, identity},
        {8, {}, {}, BlockVectorValue{1, 2, 3, 9}, BlockVectorValue{-3, 2, 3, 9}, BlockVectorValue{0, 2, 0, 5}, {}, {},
         {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -1, 1}},
        {9, turned, turned, {}, {}, {}, 0.3f, {}, turned},
        {9, identity, WithRow(identity, 3, {4, 0, -2, 3}), {}, {}, {}, 0.5f, {}, WithRow(identity, 3, {2, 0, -1, 2})},
        {9, identity, WithRow(identity, 3, {4, 0, -2, 3}), {}, {}, {}, {}, {}, identity},
        {9, turned, {}, {}, {}, {}, 0.5f, {}, identity},
        {10, kScaledMoved, kScaledMoved, p, p, p, 1, 1, kKeptMatrix},
        {11, {}, {}, p, {}, {}, {}, {}, WithRow(identity, 3, {1, 2, 3, 1})},
        {11, {}, {}, {}, {}, {}, {}, {}, kKeptMatrix},
        {12, {}, {}, BlockVectorValue{0, 0, kQuarterTurn, 0}, {}, {}, {}, {}, kTurnAboutZ},
        {12, {}, {}, BlockVectorValue{kQuarterTurn, 0, 0, 0}, {}, {}, {}, {}, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        {12, {}, {}, {}, {}, {}, {}, {}, identity},
        {13, {}, {}, p, {}, {}, {}, {}, Diagonal(1, 2, 3)},
        {13, {}, {}, {}, {}, {}, {}, {}, kKeptMatrix},
        {14, {}, {}, p, {}, {}, {}, {}, Diagonal(1, 2, 3)},
        {15, {}, {}, p, {}, {}, {}, {}, WithRow(kKeptMatrix, 0, p)},
        {16, {}, {}, p, {}, {}, {}, {}, WithRow(kKeptMatrix, 1, p)},
        {17, {}, {}, p, {}, {}, {}, {}, WithRow(kKeptMatrix, 2, p)},
        {17, {}, {}, {}, {}, {}, {}, {}, kKeptMatrix},
        {18, {}, {}, p, {}, {}, {}, {}, WithRow(kKeptMatrix, 3, p)},
        {19, {}, {}, {}, {}, {}, 5.9f, -8, WithElement(kKeptMatrix, 5, -8)},
        {19, {}, {}, {}, {}, {}, -0.5f, -8, WithElement(kKeptMatrix, 0, -8)},
        {19, {}, {}, {}, {}, {}, 16, -8, kKeptMatrix},
        {19, {}, {}, {}, {}, {}, -1, -8, kKeptMatrix},
        {19, {}, {}, {}, {}, {}, 1e20f, -8, kKeptMatrix},
        {19, {}, {}, {}, {}, {}, NAN, -8, kKeptMatrix},
        {19, {}, {}, {}, {}, {}, 5, {}, kKeptMatrix},
    };
    // In the cases of operation 19 the float index is truncated before it is checked, so 5.9
    // writes element 5 and -0.5 writes element 0. The indices 16, -1, 1e20 and NaN write nothing.
    for (const MatrixPinCase& test : cases)
        ExpectMatrixNear(RunMatrixPins(test), test.expected, "operation " + std::to_string(test.operation));
}

// Operation 0 uses pin 1 as an output and needs both pins; with pin 0 alone, as in the table
// above, the op keeps its value.
TEST(BlockMatrixTest, SetCopiesPinZeroIntoTheBlockOnPinOne)
{
    auto op = MakeMatrixOp(0);
    Block_Matrix source;
    Block_Matrix target;
    source.SetValue(kScaledMoved);
    op->ConnectPin(&source, 0);
    op->ConnectPin(&target, 1);
    op->Execute();
    EXPECT_EQ(op->GetValue(), kScaledMoved);
    EXPECT_EQ(target.GetValue(), kScaledMoved);
}

TEST(BlockMatrixTest, OperationComputesOncePerFrameWithoutTheRowStep)
{
    // Operation 18 writes the vector on pin 2 into row 3, so a row step as in the plain matrix
    // would show up as a change in row 2.
    auto op = MakeMatrixOp(18);
    op->SetMultiChangePerFrame(false);
    Block_Vector feed;
    feed.SetValue({1, 1, 1, 1});
    op->ConnectPin(&feed, 2);
    GetSystemInfo().UpdateFrame(0.01f);
    op->Execute();
    feed.SetValue({2, 2, 2, 2});
    // Same frame as the first run, so the new feed of 2 is not taken up until the frame advances.
    op->Execute();
    // Pin 2 is a Vector pin of the op, never a row source: only row 3 moves.
    EXPECT_EQ(op->GetValue(), WithRow(kKeptMatrix, 3, {1, 1, 1, 1}));
    GetSystemInfo().UpdateFrame(0.01f);
    op->Execute();
    EXPECT_EQ(op->GetValue(), WithRow(kKeptMatrix, 3, {2, 2, 2, 2}));
}

TEST_F(BlockMatrixScriptTest, MethodsComputeIntoTheObject)
{
    // Each case starts with r equal to kKeptMatrix, so methods called without a source work on
    // that: r.GetTranslationMatrix() gives the bottom row (1, 2, 3, 4). The vectors eye and p hold
    // the same numbers.
    const std::string prelude =
        "Matrix k(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 1, 2, 3, 4), r(k);"
        " Matrix s(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1), z(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);"
        " Vector p(1, 2, 3, 9), eye(1, 2, 3, 9), target(-3, 2, 3, 9), up(0, 2, 0, 5); Float half(0.5f); ";
    const Matrix identity = kBlockIdentityMatrix;
    const Matrix inverse = {0.5f, 0, 0, 0, 0, 1 / 3.0f, 0, 0, 0, 0, 0.25f, 0, -2.5f, -2, -1.75f, 1};
    const Matrix moved = WithRow(identity, 3, {4, 0, -2, 3});
    // Halfway from the identity's bottom row (0, 0, 0, 1) to (4, 0, -2, 3); the fourth component
    // is blended too, from 1 and 3 to 2.
    const Matrix halfMoved = WithRow(identity, 3, {2, 0, -1, 2});
    // A form with one matrix fewer uses r as the first operand, so r = z; r.Mul(s) equals r.Mul(z,
    // s). CreateMatrix fills rows 0 to 3 in argument order, fourth components included. In the
    // last case GetTranslation answers a reference to t, so 11 is written into t itself; r[12]
    // then takes that 11 and r[13] takes the fourth component, 4.
    const struct
    {
        const char* body;
        Matrix expected;
    } cases[] = {
        {"r.Inverse(s);", inverse},
        {"r = s; r.Inverse();", inverse},
        {"r.Identity(s);", identity},
        {"r.Identity();", identity},
        {"r.Transpose(s);", {2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 4, 7, 0, 0, 0, 1}},
        {"r = s; r.Transpose();", {2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 4, 7, 0, 0, 0, 1}},
        {"r.Mul(z, s);", {0, 3, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}},
        {"r = z; r.Mul(s);", {0, 3, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}},
        {"r.GetTranslationMatrix(s);", WithRow(identity, 3, {5, 6, 7, 1})},
        {"r.GetTranslationMatrix();", WithRow(identity, 3, {1, 2, 3, 4})},
        {"r.GetRotationMatrix(s);", WithRow(kScaledMoved, 3, {})},
        {"r.GetRotationMatrix();", WithRow(kKeptMatrix, 3, {})},
        {"r.GetScaleMatrix(s);", Diagonal(2, 3, 4)},
        {"r = s; r.GetScaleMatrix();", Diagonal(2, 3, 4)},
        {"r.LookAt(eye, target, up);", {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -1, 1}},
        {"Matrix a, b; b.SetTranslation(Vector(4, 0, -2, 3)); r.Interpolate(a, b, half);", halfMoved},
        {"Matrix a, b; b.SetTranslation(Vector(4, 0, -2, 3)); r.Interpolate(a, b, 0.5f);", halfMoved},
        {"Matrix b; b.SetTranslation(Vector(4, 0, -2, 3)); r.Identity(); r.Interpolate(b, half);", halfMoved},
        {"Matrix b; b.SetTranslation(Vector(4, 0, -2, 3)); r.Identity(); r.Interpolate(b, 1.0f);", moved},
        {"r.PosOrientUp(p, p, p); r.PosOrientUp(p, p); r.PosOrientUp(p);", kKeptMatrix},
        {"r.CreateTranslationMatrix(p);", WithRow(identity, 3, {1, 2, 3, 1})},
        {"r.CreateRotationMatrix(Vector(0, 0, 1.57079633f, 0));", kTurnAboutZ},
        {"r.CreateScaleMatrix(p);", Diagonal(1, 2, 3)},
        {"r.SetScale(p);", Diagonal(1, 2, 3)},
        {"r.CreateMatrix(p, eye, target, up);", {1, 2, 3, 9, 1, 2, 3, 9, -3, 2, 3, 9, 0, 2, 0, 5}},
        {"r.SetAxisX(p);", WithRow(kKeptMatrix, 0, {1, 2, 3, 9})},
        {"r.SetAxisY(p);", WithRow(kKeptMatrix, 1, {1, 2, 3, 9})},
        {"r.SetAxisZ(p);", WithRow(kKeptMatrix, 2, {1, 2, 3, 9})},
        {"r.SetTranslation(p);", WithRow(kKeptMatrix, 3, {1, 2, 3, 9})},
        {"r.SetValueAtIndex(Float(5.9f), Float(-8));", WithElement(kKeptMatrix, 5, -8)},
        {"r.SetValueAtIndex(Float(16), Float(-8)); r.SetValueAtIndex(Float(-1), Float(-8));", kKeptMatrix},
        // GetTranslation fills its argument and answers it.
        {"Vector t; r.GetTranslation(t).x = 11; r[12] = t.x; r[13] = t.w;", WithRow(kKeptMatrix, 3, {11, 4, 3, 4})},
    };
    // The body comes between the shared declarations and the capture of r, so a case has to leave
    // its result in r.
    for (const auto& test : cases)
        ExpectMatrixNear(Captured(prelude + test.body + " Capture(r);"), test.expected, test.body);
}

TEST_F(BlockMatrixScriptTest, OperatorsAndIndexing)
{
    const std::string prelude = "Matrix s(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1), r; ";
    Matrix doubled = kScaledMoved;
    // Scaling by a number affects all 16 elements, including the last, which goes from 1 to 2.
    for (float& element : doubled)
        element *= 2;
    // r starts as the identity, so the sum has 2 + 1, 3 + 1 and 4 + 1 on the diagonal and 1 + 1 in
    // the corner.
    const Matrix summed = WithRow(Diagonal(3, 4, 5), 3, {5, 6, 7, 2});
    // Some cases use the same matrix on both sides, where an operator that overwrote its input too
    // early would go wrong. For s * s the bottom row is 5 * 2 + 5 = 15, 6 * 3 + 6 = 24 and 7 * 4 +
    // 7 = 35.
    const struct
    {
        const char* body;
        Matrix expected;
    } cases[] = {
        {"r = s + r;", summed},
        {"r += s;", summed},
        {"r = s - s;", {}},
        {"r -= r;", {}},
        {"r = s * Matrix();", kScaledMoved},
        {"r = s; r *= s;", {4, 0, 0, 0, 0, 9, 0, 0, 0, 0, 16, 0, 15, 24, 35, 1}},
        {"r = s * 2.0f;", doubled},
        {"r = 2.0f * s;", doubled},
        {"r = s * Float(2);", doubled},
        {"r = Float(2) * s;", doubled},
        {"r[5] = 9; r[15] = r[5];", WithElement(WithElement(kBlockIdentityMatrix, 5, 9), 15, 9)},
        {"Matrix c(s); r = c;", kScaledMoved},
    };
    for (const auto& test : cases)
        ExpectMatrixNear(Captured(prelude + test.body + " Capture(r);"), test.expected, test.body);
    // Equality goes by content: a fresh copy of s equals s, while the identity in r does not.
    EXPECT_EQ(RunTest("int test() { " + prelude + "return (s == Matrix(s) && !(s == r)) ? 1 : 0; }"), 1);
    // Scaling a Vector still runs the Vector's own operator.
    EXPECT_EQ(RunTest("int test() { Vector v(1, 2, 3, 4); Vector w = v * 2.0f; w = Float(2) * w; return int(w.w); }"),
              16);
}

TEST_F(BlockMatrixScriptTest, IndexOutsideTheMatrixRaisesAndTouchesNothing)
{
    // Reads and writes are both tried just past each end of 0 to 15; a write has to raise before
    // anything is stored.
    const char* bodies[] = {"float f = r[16];", "float f = r[-1];", "r[16] = 5;", "r[-1] = 5;"};
    for (const char* body : bodies)
    {
        std::string exception;
        EXPECT_EQ(RunTest(std::string("int test() { Matrix r; ") + body + " return 0; }", &exception),
                  AngelScript::asEXECUTION_EXCEPTION)
            << body;
        // Scripts see this exact text, so changing the wording in the matrix code breaks the test.
        EXPECT_EQ(exception, "Matrix index out of range") << body;
    }
}
