/*
 * Checks the expression language: texts are compiled to ids, and ids are evaluated against
 * variables and an array of slot values. The parser and the error slot are both global. The slot
 * keeps the first error and makes later compilations fail until it is cleared or taken, so the
 * fixture clears it before and after each test and the loops over bad input clear it on each turn.
 */
#include "script/Expression.h"
#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"
#include "script/ExpressionResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Creates a new parser for each test, so stored expressions, variables and slot names do not
    // carry over.
    class ExpressionParserTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // An error left here would make each Compile in the test fail, valid text included.
            GetExpressionErrorSlot().Clear();
            CreateExpressionParser();
            parser = GetExpressionParser();
        }

        void TearDown() override
        {
            DestroyExpressionParser();
            GetExpressionErrorSlot().Clear();
        }

        // Meant for texts that compile to a nonzero id, since 0 is what a failed Compile returns.
        // After a failure it goes on with id 0, which evaluates to 0.
        float Run(const char* text)
        {
            const std::int32_t id = parser->Compile(text);
            EXPECT_NE(id, 0) << text << ": " << GetExpressionErrorSlot().text.CStr();
            return parser->Evaluate(id);
        }

        ExpressionParser* parser = nullptr;
    };
}

TEST_F(ExpressionParserTest, StoreStartsWithZeroAndSharesEqualTexts)
{
    EXPECT_EQ(parser->GetExpressionCount(), 1u);
    EXPECT_EQ(parser->Evaluate(0), 0.0f);
    // The text 0 is the entry that is there from the start, so a valid Compile can return 0 too;
    // the error slot tells the two apart.
    EXPECT_EQ(parser->Compile("0"), 0);

    const std::int32_t id = parser->Compile("A + 1");
    EXPECT_EQ(id, 1);
    EXPECT_EQ(parser->Compile("A + 1"), id);
    EXPECT_EQ(parser->GetExpressionCount(), 2u);
    // Ids outside the store evaluate to 0 without touching memory beyond it.
    EXPECT_EQ(parser->Evaluate(-1), 0.0f);
    EXPECT_EQ(parser->Evaluate(99), 0.0f);

    // A second parser starts its own store.
    DestroyExpressionParser();
    CreateExpressionParser();
    EXPECT_EQ(GetExpressionParser()->GetExpressionCount(), 1u);
}

TEST_F(ExpressionParserTest, EvaluatesTheLanguage)
{
    // Only the rows that name A, B or rnd depend on these: A * B + rnd is 2 * 3 + 0.25 = 6.25.
    parser->SetVariable(ExpressionVariable::A, 2.0f);
    parser->SetVariable(ExpressionVariable::B, 3.0f);
    parser->SetVariable(ExpressionVariable::Rnd, 0.25f);
    // Truth differs by function: if takes 0.5 as true, while not drops the fraction first, so 0.9
    // counts as 0 and -1.5 as -1. Halves in rint go up, 2.5 to 3 and -2.5 to -2. The power binds
    // tighter than the minus sign, so -2^2 is -(2^2) = -4.
    const struct
    {
        const char* text;
        float value;
    } cases[] = {
        {"if(0, 1, 2)", 2.0f},
        {"if(0.5, 1, 2)", 1.0f},
        {"not(0.9)", 1.0f},
        {"not(-1.5)", 0.0f},
        {"rint(2.5)", 3.0f},
        {"rint(-2.5)", -2.0f},
        {"sign(0)", 0.0f},
        {"sign(-3)", -1.0f},
        {"abs(-2.5)", 2.5f},
        {"sqrt(9)", 3.0f},
        {"min(3)", 3.0f},
        {"min(3, 1, 2)", 1.0f},
        {"max(3, 7, 2, -1)", 7.0f},
        {"-2^2", -4.0f},
        {"2 * -3", -6.0f},
        {"2 + 3 * 4", 14.0f},
        // The logic operators share the lowest level, left to right.
        {"1 or 1 and 0", 0.0f},
        {"0 and 0 or 1", 1.0f},
        {"1 xor 1", 0.0f},
        {"1 xor 0.5 and 1", 0.0f},
        {"A < 2.5 and B >= 3", 1.0f},
        {"A == 2 or B != 3", 1.0f},
        {"_pi", 3.1415927f},
        {"_e", 2.7182817f},
        {"1e3 + .5", 1000.5f},
        {"A * B + rnd", 6.25f},
    };
    for (const auto& test : cases)
        EXPECT_NEAR(Run(test.text), test.value, 1e-6f) << test.text;
}

TEST_F(ExpressionParserTest, RefusesWhatTheLanguageLacksWithItsCode)
{
    // Each row gives the error code and the piece of text it was raised for. With two faults the
    // leftmost is reported: "1 && sin(1)" names &&, and "sin(1) && 1" names sin. An end reached
    // too early has an empty token, as in "1 +".
    const struct
    {
        const char* text;
        std::int32_t code;
        const char* token;
    } cases[] = {
        {"", 5, ""},
        {"   ", 5, ""},
        {"sin(1)", 6, "sin"},
        {"1 && 1", 6, "&&"},
        {"1 || 0", 6, "||"},
        {"1 ? 2 : 3", 6, "?"},
        {"1 && sin(1)", 6, "&&"},
        {"sin(1) && 1", 6, "sin"},
        {"1, 2", 10, ","},
        {"--2", 7, "-"},
        {"1 2", 11, "2"},
        {"A A", 12, "A"},
        {"1 +", 9, ""},
        {"1)", 13, ")"},
        {"(1", 14, ")"},
        {"if(1, 2, 3, 4)", 16, "if"},
        {"min()", 17, "min"},
        {"+1", 7, "+"},
    };
    for (const auto& test : cases)
    {
        // Without this the first row's error would stay and be reported for all the others.
        GetExpressionErrorSlot().Clear();
        EXPECT_EQ(parser->Compile(test.text), 0) << test.text;
        EXPECT_EQ(GetExpressionErrorSlot().code, test.code) << test.text;
        EXPECT_STREQ(GetExpressionErrorSlot().text.CStr(), test.token) << test.text;
    }
    // Nothing that failed entered the store.
    EXPECT_EQ(parser->GetExpressionCount(), 1u);
    // The slot still holds the error of the last row, "+1", whose code is 7.
    EXPECT_STREQ(GetExpressionErrorSlot().Message(), "Unexpected operator found.");
}

TEST_F(ExpressionParserTest, FirstErrorSticksUntilTaken)
{
    EXPECT_EQ(parser->Compile("sin(1)"), 0);
    // This text has an error of its own, but the slot stays with sin.
    EXPECT_EQ(parser->Compile("1 )"), 0);
    // Even a text compiled before fails while the slot holds the error.
    EXPECT_EQ(parser->Compile("0"), 0);
    EXPECT_EQ(GetExpressionErrorSlot().code, 6);
    EXPECT_STREQ(GetExpressionErrorSlot().text.CStr(), "sin");

    ExpressionError taken;
    // Taking copies the error out and empties the slot, which lets Compile work again.
    TakeExpressionError(taken);
    EXPECT_EQ(taken.code, 6);
    EXPECT_STREQ(taken.text.CStr(), "sin");
    EXPECT_EQ(GetExpressionErrorSlot().code, 0);
    EXPECT_NE(parser->Compile("1 + 1"), 0);

    // Taking from an empty slot gives no error; restoring never overwrites.
    ExpressionError none;
    TakeExpressionError(none);
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(GetExpressionErrorSlot().code, 0);
    SetExpressionErrorIfEmpty(7, "+");
    // The slot already holds code 7, so the taken error is dropped; after the Clear below it goes
    // in.
    RestoreExpressionError(taken);
    EXPECT_EQ(GetExpressionErrorSlot().code, 7);
    GetExpressionErrorSlot().Clear();
    RestoreExpressionError(taken);
    EXPECT_EQ(GetExpressionErrorSlot().code, 6);
}

TEST_F(ExpressionParserTest, SlotVariablesReadTheCallersArray)
{
    // The arguments are row, index and name. Both rows index the same array, so health reads
    // slots[5] and fuel slots[63].
    ASSERT_TRUE(SetExpressionSlotName(0, 5, "health"));
    ASSERT_TRUE(SetExpressionSlotName(1, 63, "fuel"));
    const std::int32_t id = parser->Compile("health * 2 + fuel + A");
    ASSERT_NE(id, 0);

    // Without an array the slots read 0.
    EXPECT_EQ(parser->Evaluate(id), 0.0f);
    float slots[ExpressionParser::kSlotCount] = {};
    // With A still 0 the sum is 3 * 2 + 0.5 + 0 = 6.5.
    slots[5] = 3.0f;
    slots[63] = 0.5f;
    // The parser works on the caller's array, so the array has to stay alive until it is replaced
    // or detached with null.
    parser->SetSlotValues(slots);
    EXPECT_EQ(parser->Evaluate(id), 6.5f);
    parser->SetSlotValues(nullptr);
    EXPECT_EQ(parser->Evaluate(id), 0.0f);

    std::vector<std::uint32_t> indexes;
    std::vector<ExpressionVariable> variables;
    parser->GetUsedVariables(id, indexes, variables);
    // Sorted first, so the check does not depend on the order in which the indexes are reported.
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<std::uint32_t>{5, 63}));
    EXPECT_EQ(variables, (std::vector<ExpressionVariable>{ExpressionVariable::A}));
    // The vectors still hold the previous answer here, and the call must empty them.
    parser->GetUsedVariables(parser->Compile("2 * 3"), indexes, variables);
    EXPECT_TRUE(indexes.empty() && variables.empty());
}

TEST_F(ExpressionParserTest, AssignmentWritesOnEvaluationOnly)
{
    ASSERT_TRUE(SetExpressionSlotName(0, 2, "speed"));
    parser->SetVariable(ExpressionVariable::B, 1.0f);
    // Compiling an assignment leaves the target alone; B is still 1 after both texts are compiled.
    const std::int32_t toB = parser->Compile("B = 4");
    const std::int32_t toSlot = parser->Compile("speed = B * 2");
    EXPECT_EQ(parser->GetVariable(ExpressionVariable::B), 1.0f);

    float slots[ExpressionParser::kSlotCount] = {};
    parser->SetSlotValues(slots);
    // Evaluated first because the second expression reads B: 4 * 2 = 8 goes to slots[2]. An
    // assignment also returns the value it stored.
    EXPECT_EQ(parser->Evaluate(toB), 4.0f);
    EXPECT_EQ(parser->GetVariable(ExpressionVariable::B), 4.0f);
    EXPECT_EQ(parser->Evaluate(toSlot), 8.0f);
    EXPECT_EQ(slots[2], 8.0f);
}

TEST_F(ExpressionParserTest, SlotNamesAreCheckedAndKept)
{
    // Code 2 is for a name that is missing or badly formed, code 3 for one already taken by a
    // variable, constant, function or other slot.
    const struct
    {
        const char* name;
        std::int32_t code;
    } refused[] = {
        {"", 2}, {nullptr, 2}, {"9lives", 2}, {"a-b", 2}, {"A", 3}, {"rnd", 3}, {"_pi", 3}, {"max", 3}, {"ammo", 3},
    };
    // Defined before the loop, since the last row expects this name to be taken, even from the
    // other row.
    ASSERT_TRUE(SetExpressionSlotName(0, 1, "ammo"));
    for (const auto& test : refused)
    {
        GetExpressionErrorSlot().Clear();
        EXPECT_FALSE(SetExpressionSlotName(1, 1, test.name));
        EXPECT_EQ(GetExpressionErrorSlot().code, test.code) << (test.name ? test.name : "null");
    }
    GetExpressionErrorSlot().Clear();
    // Rows are 0 and 1, indexes 0 to 63. A place outside them is refused without an error code,
    // unlike a bad name.
    EXPECT_FALSE(SetExpressionSlotName(2, 0, "other"));
    EXPECT_FALSE(SetExpressionSlotName(0, 64, "other"));
    EXPECT_EQ(GetExpressionErrorSlot().code, 0);

    // A later name for the same place replaces the row's copy; both names
    // stay defined.
    ASSERT_TRUE(SetExpressionSlotName(0, 1, "shells"));
    EXPECT_STREQ(parser->GetSlotName(0, 1), "shells");
    EXPECT_STREQ(parser->GetSlotName(1, 1), "");
    // The older name still compiles although GetSlotName now returns the newer one.
    EXPECT_NE(parser->Compile("ammo + shells"), 0);

    DestroyExpressionParser();
    // Names are kept by the parser, so without one there is nowhere to put them and the call
    // fails.
    EXPECT_FALSE(SetExpressionSlotName(0, 3, "late"));
}

TEST_F(ExpressionParserTest, ExpressionReportsEmptyAndErrors)
{
    Expression expression;
    // Neither null nor empty text raises an error here, whereas the parser's own Compile gives
    // code 5 for an empty one.
    expression.Compile(nullptr);
    expression.Compile("");
    ExpressionResult result;
    expression.GetResult(result);
    EXPECT_TRUE(result.empty);
    EXPECT_FALSE(result.error);
    EXPECT_STREQ(result.message, "Empty expression..");
    EXPECT_EQ(result.position, -1);

    parser->SetVariable(ExpressionVariable::A, 1.5f);
    expression.Compile("A * 2");
    expression.GetResult(result);
    EXPECT_FALSE(result.empty);
    EXPECT_EQ(result.value, 3.0f);
    EXPECT_EQ(expression.GetValue(), 3.0f);

    // Its text failed to compile, so it is both empty and in error, and the message for being
    // empty wins.
    Expression broken;
    broken.Compile("A +* 2");
    broken.GetResult(result);
    EXPECT_TRUE(result.error);
    EXPECT_TRUE(result.empty);
    EXPECT_STREQ(result.message, "Empty expression..");
    // The valid expression now reports the error as well: it comes from the shared slot, which
    // still holds the token that stopped the broken one.
    expression.GetResult(result);
    EXPECT_TRUE(result.error);
    EXPECT_STREQ(result.message, "*");
}
