/*
 * Runs the text operations by two routes, as a block fed through pins and as methods called from
 * scripts, and expects matching results. On the pin route a case connects the inputs it has,
 * executes the operation once and reads back the text. On the script route a small function is
 * built for each case and run on blocks passed by reference. Many cases start from the text
 * "kept", which shows whether an operation wrote a result or left the old one. Limits on length,
 * the once-per-frame rule and the watch lines are tested apart from the tables.
 */
#include "support/ScriptHostTest.h"

#include "core/SystemInfo.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_TextOp.h"
#include "script/blocks/TextOperations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace
{
    // The length is passed along because a NUL byte inside the text would otherwise end it:
    // "ab\0cd" has to arrive as five bytes, not two.
    String Bytes(const std::string& text)
    {
        return String(text.data(), static_cast<std::uint32_t>(text.size()));
    }

    // Reads by length for the same reason, so a result cut short at a NUL shows up as a mismatch.
    std::string BytesOf(const String& text)
    {
        return std::string(text.CStr(), text.Length());
    }

    std::unique_ptr<Block_TextOp> MakeTextOp(std::int32_t operation)
    {
        std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(BlockKind::TextOp));
        std::unique_ptr<Block_TextOp> op(dynamic_cast<Block_TextOp*>(block.release()));
        op->SetOption(operation);
        // Without this a second Execute within one frame would do nothing, and the tables never
        // advance the frame.
        op->SetMultiChangePerFrame(true);
        return op;
    }

    // The digit in a field's name is its pin number. An empty optional leaves the pin unconnected,
    // which differs from connecting an empty text: Replace with no third text keeps the old value,
    // with an empty one it deletes the matches.
    struct TextPinCase
    {
        std::int32_t operation;
        std::optional<std::string> t0;
        std::optional<std::string> t1;
        std::optional<std::string> t2;
        std::optional<std::int64_t> n3;
        std::optional<std::int64_t> n4;
        std::string before;
        std::string expected;
    };

    // The input blocks are locals that the pins merely point to, so they must stay alive until
    // Execute has run.
    std::string RunTextPins(const TextPinCase& test)
    {
        auto op = MakeTextOp(test.operation);
        op->SetValue(Bytes(test.before));
        Block_Text texts[3];
        Block_Integer integers[2];
        const std::optional<std::string>* textPins[3] = {&test.t0, &test.t1, &test.t2};
        for (int pin = 0; pin < 3; ++pin)
        {
            texts[pin].Reset();
            if (*textPins[pin])
            {
                texts[pin].SetValue(Bytes(**textPins[pin]));
                op->ConnectPin(&texts[pin], pin);
            }
        }
        const std::optional<std::int64_t>* integerPins[2] = {&test.n3, &test.n4};
        for (int pin = 0; pin < 2; ++pin)
        {
            integers[pin].Reset();
            if (*integerPins[pin])
            {
                integers[pin].SetValue(**integerPins[pin]);
                // The integer pins follow the three text pins, so index 0 goes to pin 3 and index
                // 1 to pin 4.
                op->ConnectPin(&integers[pin], pin + 3);
            }
        }
        op->Execute();
        // Set hands its text to the block on pin 1 as well.
        if (test.operation == 0 && test.t1)
        {
            EXPECT_EQ(BytesOf(texts[1].GetValue()), test.expected);
        }
        return BytesOf(op->GetValue());
    }

    // Registers the types on a fresh script engine for each test. The closing build of a trivial
    // module proves the setup, because AngelScript refuses to build once a registration has
    // failed.
    class BlockTextScriptTest : public ScriptHostTest
    {
    protected:
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            ASSERT_TRUE(Block_Integer::RegisterScriptType());
            ASSERT_TRUE(Block_Text::RegisterScriptType());
            // These methods take Text and Integer parameters, so both types have to be registered
            // before them.
            ASSERT_TRUE(Block_TextOp::RegisterScriptMethods());
            ASSERT_GE(BuildModule("plain", "void nothing() {}"), 0);
        }
    };
}

// Fixes the shape of the operation block: eight pins in a set order, options 0 to 19, and a sheet
// that adds the option list to the text entry. The pin order matters because operations find their
// inputs by pin number.
TEST(BlockTextTest, ResetEmptiesTheTextAndTheOpGetsEightPins)
{
    std::unique_ptr<Block> text = GetBlockFactory()->CreateBlock(BlockKindGuid(BlockKind::Text));
    ASSERT_NE(text, nullptr);
    auto& value = dynamic_cast<Block_Text&>(*text);
    value.SetValue(String("abc"));
    value.Reset();
    EXPECT_TRUE(value.GetValue().IsEmpty());
    EXPECT_EQ(text->GetPinCount(), 0);

    auto op = MakeTextOp(-1);
    EXPECT_EQ(op->GetTypeGuid().high, 0x420u);
    EXPECT_STREQ(op->GetName().CStr(), "Block_TextOp");
    EXPECT_EQ(op->OptionCount(), 20);
    EXPECT_STREQ(op->OptionName(11), "Sha1");
    EXPECT_STREQ(op->OptionName(19), "GetObjectClass");
    // One past the last option gives an empty name rather than null, so the result can be compared
    // as a string.
    EXPECT_STREQ(op->OptionName(20), "");
    ASSERT_EQ(op->GetPinCount(), 8);
    const char* names[] = {"Text", "Text", "Text", "Integer", "Integer", "Float", "Vector", "Matrix"};
    const BlockKind kinds[] = {BlockKind::Text,    BlockKind::Text,  BlockKind::Text,   BlockKind::Integer,
                               BlockKind::Integer, BlockKind::Float, BlockKind::Vector, BlockKind::Matrix};
    for (std::int32_t pin = 0; pin < 8; ++pin)
    {
        EXPECT_STREQ(op->GetPin(pin).name.CStr(), names[pin]);
        EXPECT_EQ(op->GetPin(pin).guid, BlockKindGuid(kinds[pin]));
        EXPECT_EQ(op->GetPin(pin).direction, 0);
    }

    op->SetOption(8);
    op->SetValue(String("x"));
    // Cloning through the base pointer must still yield an operation block with its option and its
    // text, not just a plain Block.
    const std::unique_ptr<Block> clone = op->Clone();
    EXPECT_EQ(clone->GetOption(), 8);
    EXPECT_STREQ(dynamic_cast<Block_Text&>(*clone).GetValue().CStr(), "x");

    std::string sheet;
    op->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("[Text{0|0|m_stringValue|TEXTBOX|"), std::string::npos);
    EXPECT_NE(sheet.find("|Set op|4|Set|Translate|Replace|"), std::string::npos);
    EXPECT_NE(sheet.find("|GetObjectName|GetObjectClass}]"), std::string::npos);
}

// An operation whose required pins are not all connected, or whose number is -1 or 20, leaves the
// old text alone. An operation that runs may well write an empty result, as Base64 of an empty
// text does.
TEST(BlockTextTest, OperationsOnThePins)
{
    // The explicit length keeps the NUL and the two letters after it; built from the literal
    // alone, the string would end at "ab".
    const std::string nulText("ab\0cd", 5);
    // Replace does not search its own output, so "aaa" with "a" turned into "ab" gives "ababab"
    // and ends. For a subtext of "abcdef", start -2 counts as 0, a length of 10 from 4 is cut to
    // "ef", and start 0x100000001 keeps its low 32 bits, which is 1. Replicate appends to the old
    // text: "x" with three "ab" gives "xababab". Base64 encodes bytes after a NUL, while Sha1
    // gives "abc" and "abc\0def" the same result. Changing case affects ASCII letters alone.
    const TextPinCase cases[] = {
        {0, "new", "old", {}, {}, {}, "kept", "new"},
        {0, "new", {}, {}, {}, {}, "kept", "kept"},
        {1, "a", {}, {}, {}, {}, "kept", "kept"},
        {2, "aaaa", "aa", "a", {}, {}, "", "aa"},
        {2, "aaa", "a", "ab", {}, {}, "", "ababab"},
        {2, "Aa", "a", "", {}, {}, "", "A"},
        {2, "abc", "", "x", {}, {}, "kept", "abc"},
        {2, nulText, std::string("\0", 1), "-", {}, {}, "", "ab-cd"},
        {2, "abc", "b", {}, {}, {}, "kept", "kept"},
        {3, "ab", "cd", {}, {}, {}, "", "abcd"},
        {3, nulText, "!", {}, {}, {}, "", nulText + "!"},
        {4, "AbZ\xc3\x89@[", {}, {}, {}, {}, "", "abz\xc3\x89@["},
        {5, "azA\xe9`{", {}, {}, {}, {}, "", "AZA\xe9`{"},
        {6, "abcdef", {}, {}, 2, 3, "", "cde"},
        {6, "abcdef", {}, {}, 4, 10, "", "ef"},
        {6, "abcdef", {}, {}, -2, 3, "", "abc"},
        {6, "abcdef", {}, {}, 9, 1, "", ""},
        {6, "abcdef", {}, {}, 1, -1, "", ""},
        {6, "abcdef", {}, {}, 1, 0, "kept", ""},
        {6, "abcdef", {}, {}, 0x100000001LL, 2, "", "bc"},
        {6, "abcdef", {}, {}, 1, {}, "kept", "kept"},
        {7, nulText, {}, {}, {}, {}, "", nulText},
        {8, "ab", {}, {}, 3, {}, "x", "xababab"},
        {8, "ab", {}, {}, 0, {}, "x", "x"},
        {8, "ab", {}, {}, -4, {}, "x", "x"},
        {8, "", {}, {}, INT64_MAX, {}, "x", "x"},
        {9, "a", {}, {}, {}, {}, "kept", "kept"},
        {10, "abc", {}, {}, {}, {}, "", "YWJj"},
        {10, "", {}, {}, {}, {}, "kept", ""},
        {10, std::string("a\0\xff" "z", 4), {}, {}, {}, {}, "", "YQD/eg=="},
        {11, "abc", {}, {}, {}, {}, "", "Nj6ZqWqBBkdxJT66bMJQeJ3Y0Jw="},
        {11, std::string("abc\0def", 7), {}, {}, {}, {}, "", "Nj6ZqWqBBkdxJT66bMJQeJ3Y0Jw="},
        {11, "", {}, {}, {}, {}, "", "7qM52g1La17vv1UykBhglQkH2K8="},
        {12, "a", {}, {}, {}, {}, "kept", "kept"},
        {19, "a", {}, {}, {}, {}, "kept", "kept"},
        {-1, "a", {}, {}, {}, {}, "kept", "kept"},
        {20, "a", {}, {}, {}, {}, "kept", "kept"},
        {7, {}, {}, {}, {}, {}, "kept", "kept"},
    };
    for (const TextPinCase& test : cases)
        EXPECT_EQ(RunTextPins(test), test.expected) << "operation " << test.operation << " on '" << test.t0.value_or("")
                                                    << "'";
}

// A count of INT64_MAX has to end at the limit, not run on until memory is gone.
TEST(BlockTextTest, ReplicateStopsAtItsLengthLimit)
{
    String text("x");
    TextOperations::Replicate(text, String("abcd"), INT64_MAX);
    EXPECT_LE(text.Length(), TextOperations::kMaxReplicatedLength);
    // Only whole copies are added. Had the text ended four or more characters below the limit, one
    // more "abcd" would still have fitted.
    EXPECT_GT(text.Length(), TextOperations::kMaxReplicatedLength - 4);
    // A text replicated onto itself takes its length before the first copy.
    String self("ab");
    // Two copies of the original "ab" make six characters. Reading the length again after the
    // first copy would append "abab" the second time and make eight.
    TextOperations::Replicate(self, self, 2);
    EXPECT_STREQ(self.CStr(), "ababab");
}

// Replicate suits this test because it appends: a second run within the frame would show as "abab"
// instead of "ab".
TEST(BlockTextTest, ExecutesOncePerFrameAndWatchesItsText)
{
    auto op = MakeTextOp(8);
    op->SetMultiChangePerFrame(false);
    Block_Text piece;
    piece.SetValue(String("ab"));
    Block_Integer times;
    times.SetValue(1);
    op->ConnectPin(&piece, 0);
    op->ConnectPin(&times, 3);
    // Starts a new frame before the first Execute, so that the gate is open exactly once for the
    // two calls.
    GetSystemInfo().UpdateFrame(0.01f);
    op->Execute();
    op->Execute();
    EXPECT_STREQ(op->GetValue().CStr(), "ab");

    const std::int32_t path[] = {0, 0};
    EXPECT_EQ(op->WatchIndex(path, 0, 0), 1);
    EXPECT_EQ(op->WatchIndex(path, 0, 1), 1);
    std::string line;
    op->DescribeWatch(path, 0, 1, line);
    EXPECT_NE(line.find(" String m_stringValue ab"), std::string::npos);
    op->DescribeWatch(path, 0, 0, line);
    EXPECT_NE(line.find(" Block_Text"), std::string::npos);

    Block_Text copy;
    // An operation block is itself a text block, so its value is copied. The Integer assigned
    // afterwards is not, and the copy keeps "ab".
    copy.AssignFrom(*op);
    EXPECT_STREQ(copy.GetValue().CStr(), "ab");
    copy.AssignFrom(times);
    EXPECT_STREQ(copy.GetValue().CStr(), "ab");
}

// Runs the operations as methods of r, which starts as "kept". The methods return the object they
// were called on, so in a chain such as Sha1 then Base64 the last result stands. In GetSubtext n
// is both start and length: 1 picks "b" from "abaab".
TEST_F(BlockTextScriptTest, TextMethodsComputeAsThePins)
{
    struct ScriptCase
    {
        const char* statement;
        std::int64_t n;
        std::string expected;
    };
    const ScriptCase cases[] = {
        {"r.Replace(a, b, c)", 0, "xbxxb"},
        {"r.Replace(c, c, a)", 0, "abaab"},
        {"r.Append(a, b)", 0, "abaaba"},
        {"r.Uppercase(a)", 0, "ABAAB"},
        {"r.Lowercase(r.Uppercase(a))", 0, "abaab"},
        {"r.GetSubtext(a, n, n)", 1, "b"},
        {"r.GetSubtext(a, n, n)", -1, ""},
        {"r.Duplicate(a)", 0, "abaab"},
        {"r.Replicate(b, n)", 2, "kept" "aa"},
        {"r.Base64(c)", 0, "eA=="},
        {"r.Sha1(a).Base64(c)", 0, "eA=="},
        {"r.Translate(a)", 0, "kept"},
        {"r.ApplicationName().ApplicationPath().CorrectPath(a).RelativeToAbsolutePath(a)", 0, "kept"},
        {"r.SetText(a.GetText())", 0, "abaab"},
        {"String s; r.SetText(s)", 0, ""},
        {"Text t; t.Duplicate(a); r.Append(t, t)", 0, "abaababaab"},
    };
    for (const ScriptCase& test : cases)
    {
        const std::string text = std::string("void run(Text& r, Text& a, Text& b, Text& c, Integer& n) { ") +
                                 test.statement + "; }";
        // The module is rebuilt under the same name for each statement, so the lookup of "run"
        // below finds the function just built.
        ASSERT_GE(BuildModule("text", text), 0) << test.statement;
        BlockScriptValue<Block_Text> texts[4];
        const char* values[4] = {"kept", "abaab", "a", "x"};
        for (int index = 0; index < 4; ++index)
            texts[index].Get().SetValue(String(values[index]));
        BlockScriptValue<Block_Integer> number;
        number.Get().SetValue(test.n);

        AngelScript::asIScriptContext* context = Engine()->CreateContext();
        context->Prepare(Engine()->GetModule("text")->GetFunctionByName("run"));
        // Reference parameters receive addresses, in the order of the declaration: r, a, b, c,
        // then n at index 4. Prepare has to come first, and the values must live until Execute
        // returns.
        for (AngelScript::asUINT index = 0; index < 4; ++index)
            context->SetArgAddress(index, &texts[index]);
        context->SetArgAddress(4, &number);
        EXPECT_EQ(context->Execute(), AngelScript::asEXECUTION_FINISHED) << test.statement;
        context->Release();
        EXPECT_EQ(BytesOf(texts[0].Get().GetValue()), test.expected) << test.statement;
    }
}
