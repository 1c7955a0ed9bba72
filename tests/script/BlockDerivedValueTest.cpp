/*
 * Runs the Expression, Trigger and Object blocks and checks the values they compute and which of
 * their fields are written out. A test gets a block from the factory, connects Float or Text
 * blocks to its pins, sets a formula or option, then calls Execute and reads GetValue. A block
 * computes once per frame unless SetMultiChangePerFrame(true) was called, so most Execute calls
 * follow a NextFrame. Expression blocks also share one parser and one error slot, which is why the
 * fixture empties that slot after each test.
 */
#include "core/SystemInfo.h"
#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/Block_Expression.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Object.h"
#include "script/blocks/Block_Text.h"
#include "script/blocks/Block_Trigger.h"
#include "support/BlockWrittenFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Requests the kind by its own GUID and hands ownership over to a pointer of the concrete
    // type. The result is null when the factory makes nothing or the block is not a T.
    template <typename T>
    std::unique_ptr<T> MakeDerivedBlock(BlockKind kind)
    {
        std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(kind));
        return std::unique_ptr<T>(dynamic_cast<T*>(block.release()));
    }

    // Taking the error moves it out of the shared slot, and the local copy is simply dropped.
    void ClearBlockExpressionError()
    {
        ExpressionError taken;
        TakeExpressionError(taken);
    }

    // Counts its runs.
    class CountingOutputBlock : public Block
    {
    public:
        void Execute() override { ++runs; }
        int runs = 0;
    };

    class BlockDerivedValueTest : public ::testing::Test
    {
    protected:
        void TearDown() override { ClearBlockExpressionError(); }

        // Each block has its own heap allocation, so the returned reference and the address given
        // to a pin stay valid when the vector grows. The store must live for as long as the
        // connected block is executed.
        static Block_Float& FloatHolding(std::vector<std::unique_ptr<Block_Float>>& store, float value)
        {
            store.push_back(std::make_unique<Block_Float>());
            store.back()->Reset();
            store.back()->SetValue(value);
            return *store.back();
        }

        // Without this step a second Execute in the same frame would leave the old value in place.
        static void NextFrame() { GetSystemInfo().UpdateFrame(0.02f); }
    };
}

TEST_F(BlockDerivedValueTest, ExpressionEvaluatesItsFormulaOverTheAddedPins)
{
    auto expression = MakeDerivedBlock<Block_Expression>(BlockKind::Expression);
    ASSERT_NE(expression, nullptr);
    // The block reports a sum of two kinds, because an expression is also a Float.
    EXPECT_EQ(expression->GetTypeGuid(), BlockKindGuid(BlockKind::Float) + BlockKindGuid(BlockKind::Expression));
    // Starting from 9 shows that the 0 read below was really written by Execute.
    expression->SetValue(9.0f);
    NextFrame();
    expression->Execute();
    // A fresh block evaluates the formula "0".
    EXPECT_FLOAT_EQ(expression->GetValue(), 0.0f);

    std::vector<std::unique_ptr<Block_Float>> inputs;
    // Pin 0 is kept for the formula text, so the added pins are 1 and 2, read in the formula as
    // "a" and "b": 1.5 + 2.0 = 3.5.
    expression->AddPins(2);
    expression->ConnectPin(&FloatHolding(inputs, 1.5f), 1);
    expression->ConnectPin(&FloatHolding(inputs, 2.0f), 2);
    expression->SetExpression("a+b");
    NextFrame();
    expression->Execute();
    EXPECT_FLOAT_EQ(expression->GetValue(), 3.5f);

    // A text on pin 0 replaces the formula, compiled once when it changes.
    Block_Text text;
    text.Reset();
    text.SetValue(String("a"));
    expression->ConnectPin(&text, 0);
    // From here on the test executes repeatedly without advancing the frame.
    expression->SetMultiChangePerFrame(true);
    expression->Execute();
    EXPECT_FLOAT_EQ(expression->GetValue(), 1.5f);
    ExpressionParser& parser = BlockExpressionParserHold().Parser();
    // Counted after "a" was compiled. The change to "a*2" adds one expression and the second run
    // with the same text adds none, hence compiled + 1.
    const std::uint32_t compiled = parser.GetExpressionCount();
    text.SetValue(String("a*2"));
    expression->Execute();
    EXPECT_FLOAT_EQ(expression->GetValue(), 3.0f);
    expression->Execute();
    EXPECT_EQ(parser.GetExpressionCount(), compiled + 1);
    EXPECT_STREQ(expression->GetExpressionText(), "a*2");

    // The bare parser knows no functions or own variables: such a formula,
    // like a name past the added pins, gives 0.
    for (const char* formula : {"sqrt(4)", "rnd", "c+1"})
    {
        SCOPED_TRACE(formula);
        // Each formula starts with an empty slot, so an error left by the one before cannot affect
        // it.
        ClearBlockExpressionError();
        text.SetValue(String(formula));
        expression->Execute();
        // The unknown name itself reads as 0, so "c+1" still evaluates to 0 + 1 = 1, while the
        // other two formulas give 0 as a whole.
        EXPECT_FLOAT_EQ(expression->GetValue(), std::string(formula) == "c+1" ? 1.0f : 0.0f);
    }
    ClearBlockExpressionError();
    EXPECT_NE(WrittenFields(*expression).find("m_strExpression"), std::string::npos);
}

// Other expression blocks come and go while one stays alive. The survivor must still evaluate its
// compiled formula, here 4 - 1 = 3, after a second block and its own clone have been destroyed.
TEST_F(BlockDerivedValueTest, ExpressionsKeepTheSharedParserWhileAnyLives)
{
    std::vector<std::unique_ptr<Block_Float>> inputs;
    auto kept = MakeDerivedBlock<Block_Expression>(BlockKind::Expression);
    kept->AddPins(1);
    kept->ConnectPin(&FloatHolding(inputs, 4.0f), 1);
    kept->SetExpression("a-1");
    kept->SetMultiChangePerFrame(true);
    {
        auto gone = MakeDerivedBlock<Block_Expression>(BlockKind::Expression);
        gone->SetExpression("7");
        std::unique_ptr<Block> copy = kept->Clone();
    }
    kept->Execute();
    EXPECT_FLOAT_EQ(kept->GetValue(), 3.0f);

    // More added pins than names: the first 26 are "a" to "z", the rest unread.
    kept->AddPins(29);
    // One pin was added earlier and 29 now, so the added pins are 1 to 30. Pins 2 and up hold
    // their own number, which makes the result tell which pin was read: "z" is the 26th name and
    // gives 26.
    for (std::int32_t pin = 2; pin < kept->GetPinCount(); ++pin)
        kept->ConnectPin(&FloatHolding(inputs, static_cast<float>(pin)), pin);
    kept->SetExpression("z");
    kept->Execute();
    EXPECT_FLOAT_EQ(kept->GetValue(), 26.0f);
}

TEST_F(BlockDerivedValueTest, TriggerFiresOnItsComparison)
{
    // One row is a sequence of frames on a fresh trigger; a, results and runs have one entry per
    // frame.
    struct Case
    {
        std::int32_t operation;
        std::int32_t fire;
        std::vector<float> a;
        float b;
        std::vector<std::int64_t> results;
        // Running total of output executions, not the count for that frame. In the first row the
        // result stays 1 from the second frame to the third, so kOnChange leaves the total at 1,
        // while kAlways in the next row raises it to 2.
        std::vector<int> runs;
    };
    const Case cases[] = {
        {0, Block_Trigger::kOnChange, {0, 1, 2, 2, 3}, 0, {0, 1, 1, 0, 1}, {0, 1, 1, 1, 2}},
        {0, Block_Trigger::kAlways, {0, 1, 2, 2, 3}, 0, {0, 1, 1, 0, 1}, {0, 1, 2, 2, 3}},
        {4, Block_Trigger::kAlways, {1, 2, 3, 3, 2, 3}, 3, {0, 0, 1, 0, 0, 1}, {0, 0, 1, 1, 1, 2}},
        {2, Block_Trigger::kAlways, {0, -1}, 0, {0, 1}, {0, 1}},
        {10, Block_Trigger::kOnChange, {1, 3, 4}, 3, {0, 1, 1}, {0, 1, 1}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.operation);
        auto trigger = MakeDerivedBlock<Block_Trigger>(BlockKind::Trigger);
        ASSERT_NE(trigger, nullptr);
        std::vector<std::unique_ptr<Block_Float>> inputs;
        // Held by reference so that the loop can feed a new value into pin 0 on each frame.
        Block_Float& a = FloatHolding(inputs, 0.0f);
        trigger->ConnectPin(&a, 0);
        trigger->ConnectPin(&FloatHolding(inputs, test.b), 1);
        CountingOutputBlock output;
        trigger->ConnectPin(&output, 2);
        trigger->SetOption(test.operation);
        trigger->SetFireCondition(test.fire);
        // The first comparison is with the last value 0.
        for (std::size_t frame = 0; frame < test.a.size(); ++frame)
        {
            a.SetValue(test.a[frame]);
            NextFrame();
            trigger->Execute();
            EXPECT_EQ(trigger->GetValue(), test.results[frame]) << frame;
            EXPECT_EQ(output.runs, test.runs[frame]) << frame;
        }
    }

    // Without an operation or an output nothing changes.
    auto idle = MakeDerivedBlock<Block_Trigger>(BlockKind::Trigger);
    std::vector<std::unique_ptr<Block_Float>> inputs;
    idle->ConnectPin(&FloatHolding(inputs, 5.0f), 0);
    // 7 is neither 0 nor 1, the two results a comparison gives in the table, so any write would
    // show.
    idle->SetValue(7);
    NextFrame();
    idle->Execute();
    EXPECT_EQ(idle->GetValue(), 7);
    // Now an operation is set, but pin 2 still has no output block, and the value must stay as it
    // was.
    idle->SetOption(2);
    NextFrame();
    idle->Execute();
    EXPECT_EQ(idle->GetValue(), 7);
    const std::string fields = WrittenFields(*idle);
    // The result is not among the written fields, but the fire condition is.
    EXPECT_EQ(fields.find("m_intValue"), std::string::npos);
    EXPECT_NE(fields.find("m_fireCondition"), std::string::npos);
}

TEST_F(BlockDerivedValueTest, ObjectIgnoresItsPins)
{
    auto object = MakeDerivedBlock<Block_Object>(BlockKind::Object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTypeGuid(), BlockKindGuid(BlockKind::Vector) + BlockKindGuid(BlockKind::Object));
    std::vector<std::unique_ptr<Block_Float>> inputs;
    // Float blocks holding 3 go on all the pins, so an object that read any of them could be told
    // apart from one that keeps its set vector.
    for (std::int32_t pin = 0; pin < object->GetPinCount(); ++pin)
        object->ConnectPin(&FloatHolding(inputs, 3.0f), pin);
    object->SetValue({1.0f, 2.0f, 0.0f, 0.0f});
    NextFrame();
    object->Execute();
    EXPECT_EQ(object->GetValue(), (BlockVectorValue{1.0f, 2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(WrittenFields(*object).find("m_vectorValue"), std::string::npos);
}
