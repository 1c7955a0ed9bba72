/*
 * Checks placeholder expansion in narrow and wide strings, the text each kind of argument gives,
 * and the pointer vector that holds the arguments. The helpers build an owned argument list, run
 * Format or ToString, and return a standard string made from pointer and length, so a comparison
 * covers the full text. The locale belongs to the whole process, so the test that changes it
 * restores "C" before checking its results.
 */
#include "core/FormatArgumentInt.h"
#include "core/FormatArgumentString.h"
#include "core/FormatArgumentWString.h"
#include "core/PtrVector.h"
#include "core/String.h"
#include "core/WString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace
{
    // The vector deletes its elements, so nothing made with new is freed here. The position in the
    // list is the index a placeholder names: with Ints({3, 10}), {0} prints 3 and {1} prints 10.
    PtrVector<FormatArgument> Ints(std::initializer_list<std::int64_t> values)
    {
        PtrVector<FormatArgument> arguments;
        for (std::int64_t value : values)
            arguments.PushBack(new FormatArgumentInt(FormatArgumentInt::kInt32, value));
        return arguments;
    }

    std::string Expand(const char* format, const PtrVector<FormatArgument>& arguments, std::uint32_t* bad = nullptr)
    {
        String result;
        String::Format(result, String(format), arguments, bad);
        return std::string(result.CStr(), result.Length());
    }

    std::u16string ExpandWide(const char16_t* format, const PtrVector<FormatArgument>& arguments,
                              std::uint32_t* bad = nullptr)
    {
        WString result;
        WString::Format(result, WString(format), arguments, bad);
        return std::u16string(result.CStr(), result.Length());
    }

    std::string Printed(std::int32_t kind, std::int64_t value)
    {
        String text;
        FormatArgumentInt(kind, value).ToString(text, String());
        return std::string(text.CStr(), text.Length());
    }

    // Counts its destructions, to see what the vector deletes.
    struct Tracked : FormatArgument
    {
        explicit Tracked(int* deaths) : deaths_(deaths) {}
        ~Tracked() override { ++*deaths_; }
        FormatArgument* Clone() const override { return nullptr; }
        void ToString(String&, const String&) const override {}
        void ToWString(WString&, const String&) const override {}
        int* deaths_;
    };
}

TEST(TextFormat, NarrowPlaceholders)
{
    struct Case
    {
        const char* format;
        const char* expanded;
        std::uint32_t badIndexes;
    };
    // An index that has no argument leaves its placeholder in the text and counts once, so "{5}{7}
    // {0}" gives 2. Blanks before the digits are skipped, a name without digits reads as index 0,
    // and what follows the index up to the closing brace is ignored. A backslash keeps the
    // placeholder literal and stays in the output. A brace that is never closed is plain text.
    const Case cases[] = {
        {"{0} of {1}", "3 of 10", 0},
        {"{1}{0}", "103", 0},
        {"{5}", "{5}", 1},
        {"{5}{7} {0}", "{5}{7} 3", 2},
        {"{x}", "3", 0},
        {"{ 1}", "10", 0},
        {"{-1}", "{-1}", 1},
        {"{99999999999}", "{99999999999}", 1},
        {"\\{0} {1}", "\\{0} 10", 0},
        {"{0,x4}!", "3!", 0},
        {"a {0} {", "a 3 {", 0},
        {"{1} {0", "10 {0", 0},
        {"", "", 0},
    };
    const PtrVector<FormatArgument> arguments = Ints({3, 10});
    for (const Case& c : cases)
    {
        std::uint32_t bad = 0;
        EXPECT_EQ(Expand(c.format, arguments, &bad), c.expanded) << c.format;
        EXPECT_EQ(bad, c.badIndexes) << c.format;
    }
}

TEST(TextFormat, SubstitutedTextIsNotExpandedAgain)
{
    PtrVector<FormatArgument> arguments;
    arguments.PushBack(new FormatArgumentWString(WString(u"{1}")));
    arguments.PushBack(new FormatArgumentInt(FormatArgumentInt::kInt32, 7));
    // The "{1}" brought in by the first argument stays as it is; only the {1} of the format itself
    // becomes 7.
    EXPECT_EQ(ExpandWide(u"{0}{1}", arguments), u"{1}7");
    // Narrow output does not convert a wide argument but puts a fixed marker in its place.
    EXPECT_EQ(Expand("<{0}>", arguments), "<(UTF-16)>");
}

TEST(TextFormat, WidePlaceholdersTakeOnlyDirectDigits)
{
    const PtrVector<FormatArgument> arguments = Ints({3, 10});
    std::uint32_t bad = 0;
    EXPECT_EQ(ExpandWide(u"{1} of {0}", arguments, &bad), u"10 of 3");
    EXPECT_EQ(ExpandWide(u"{ 1}", arguments, &bad), u"3") << "a blank ends the index";
    EXPECT_EQ(ExpandWide(u"{9}\\{0}", arguments, &bad), u"{9}\\{0}");
    EXPECT_EQ(ExpandWide(u"{0} {", arguments, &bad), u"3 {");
    // One counter serves all four calls. Only {9} was bad, and the last call, which has no bad
    // index, leaves the 1 standing: Format does not clear the counter.
    EXPECT_EQ(bad, 1u);
}

TEST(TextFormat, IntegerKindsPrintAtTheirWidth)
{
    struct Case
    {
        std::int32_t kind;
        std::int64_t value;
        const char* text;
    };
    // The value is cut to the width of its kind, then read as signed or unsigned: 0xFF is -1 as
    // kInt8 but 255 as kUInt8. The long kinds count as 32 bits, so 0x1FFFFFFFF loses its top bit.
    // Unknown kinds print nothing.
    const Case cases[] = {
        {FormatArgumentInt::kInt8, 0xFF, "-1"},
        {FormatArgumentInt::kUInt8, 0xFF, "255"},
        {FormatArgumentInt::kInt16, 0x8000, "-32768"},
        {FormatArgumentInt::kUInt16, -1, "65535"},
        {FormatArgumentInt::kInt32, 0xFFFFFFFF, "-1"},
        {FormatArgumentInt::kUInt32, -1, "4294967295"},
        {FormatArgumentInt::kInt64, INT64_MIN, "-9223372036854775808"},
        {FormatArgumentInt::kUInt64, -1, "18446744073709551615"},
        {FormatArgumentInt::kLong, 0x1FFFFFFFF, "-1"},
        {FormatArgumentInt::kULong, 0x1FFFFFFFF, "4294967295"},
        {10, 5, ""},
        {-1, 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printed(c.kind, c.value), c.text) << c.kind;

    WString wide;
    FormatArgumentInt(FormatArgumentInt::kInt32, -42).ToWString(wide, String());
    EXPECT_TRUE(wide == WString(u"-42"));
}

TEST(TextFormat, NumbersIgnoreADecimalCommaLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const std::string text = Printed(FormatArgumentInt::kInt64, 1234567);
    const std::string expanded = Expand("{ 1}", Ints({1, 2}));
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "1234567");
    EXPECT_EQ(expanded, "2");
}

TEST(TextFormat, ArgumentsCloneThemselves)
{
    // 300 is 256 + 44, so a copy that keeps the unsigned 8-bit kind prints 44.
    const FormatArgumentInt number(FormatArgumentInt::kUInt8, 300);
    FormatArgument* copy = number.Clone();
    ASSERT_NE(copy, nullptr);
    String text;
    copy->ToString(text, String());
    EXPECT_STREQ(text.CStr(), "44");
    delete copy;

    const FormatArgumentWString words(WString(u"w"));
    copy = words.Clone();
    WString wide;
    copy->ToWString(wide, String());
    EXPECT_TRUE(wide == WString(u"w"));
    delete copy;
}

TEST(TextFormat, NarrowTextsKeepTheirBytesAndWidenFromUtf8)
{
    PtrVector<FormatArgument> arguments;
    arguments.PushBack(new FormatArgumentString(String("12+3")));
    arguments.PushBack(new FormatArgumentString(String("\xC3\x89va")));
    EXPECT_EQ(Expand("{0} / {1}", arguments), "12+3 / \xC3\x89va");
    // C3 89 is one character in UTF-8, U+00C9, so widening has to decode the bytes, not copy them
    // one by one.
    EXPECT_EQ(ExpandWide(u"{1}: {0}", arguments), u"\u00C9va: 12+3");

    const FormatArgumentString text(String("5 000"));
    FormatArgument* copy = text.Clone();
    ASSERT_NE(copy, nullptr);
    WString wide;
    copy->ToWString(wide, String());
    EXPECT_TRUE(wide == WString(u"5 000"));
    delete copy;
}

TEST(PtrVector, OwnsAndRemovesItsElements)
{
    int deaths = 0;
    {
        PtrVector<FormatArgument> vector;
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(vector.PushBack(new Tracked(&deaths)));
        ASSERT_TRUE(vector.PushBack(nullptr));
        FormatArgument* third = vector[2];
        // Removal deletes the element and closes the gap in order: index 2 moves to 1, and the
        // null moves from 6 to 5.
        EXPECT_TRUE(vector.RemoveAt(1));
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(vector.Count(), 6u);
        EXPECT_EQ(vector[1], third);
        EXPECT_TRUE(vector.RemoveAt(5)) << "a null element is removed without deleting";
        EXPECT_FALSE(vector.RemoveAt(5));
        EXPECT_EQ(deaths, 1);
    }
    // RemoveAt deleted one element, and the vector's destructor deletes the other five.
    EXPECT_EQ(deaths, 6);
}
