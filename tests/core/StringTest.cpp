/*
 * Fixes the buffer and text rules of String and WString: when an edit reuses, grows or frees the
 * buffer, how positions are read at the edges, and what the conversions do with malformed text.
 * Capacity counts characters without the terminator. Many tests edit one object step after step,
 * so a check depends on the capacity and text left by the lines before it. Text copies a String
 * out by its length, and FindIn and FindLastIn pass the needle as a pair of pointers.
 */
#include "core/String.h"
#include "core/WString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    std::string Text(const String& s)
    {
        return std::string(s.CStr(), s.Length());
    }

    std::uint32_t FindIn(const char* text, const char* needle, std::uint32_t start)
    {
        return String(text).Find(needle, needle + std::strlen(needle), start);
    }

    std::uint32_t FindLastIn(const char* text, const char* needle, std::uint32_t position)
    {
        return String(text).FindLast(needle, needle + std::strlen(needle), position);
    }
}

TEST(String, EmptyStringHasNoBufferAndReadsAsEmptyText)
{
    String s;
    EXPECT_EQ(s.Capacity(), 0u);
    ASSERT_NE(s.CStr(), nullptr);
    EXPECT_STREQ(s.CStr(), "");
    EXPECT_EQ(String(s).Capacity(), 0u);
}

TEST(String, AssigningEmptyTextKeepsTheBufferAndClearFreesIt)
{
    String s("hello");
    const char* buffer = s.CStr();
    // The second round starts from text that is already empty, so the buffer has to survive that
    // as well.
    for (const char* empty : {static_cast<const char*>(nullptr), ""})
    {
        ASSERT_TRUE(s.AssignCString(empty));
        EXPECT_EQ(s.Length(), 0u);
        EXPECT_EQ(s.Capacity(), 5u);
        EXPECT_EQ(s.CStr(), buffer);
        EXPECT_STREQ(s.CStr(), "");
    }
    s.Clear();
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_STREQ(s.CStr(), "");
}

TEST(String, GrowsToExactlyTheNeededCapacityAndReusesRoom)
{
    // "abcd" fits into the room for 5, so the capacity stays. Appending three more needs 7, and
    // the buffer grows to exactly that with nothing to spare.
    String s("abcde");
    ASSERT_TRUE(s.Assign("abcd", 4));
    EXPECT_EQ(s.Capacity(), 5u);
    ASSERT_TRUE(s.Append("xyz", 3));
    EXPECT_EQ(s.Capacity(), 7u);
    EXPECT_EQ(Text(s), "abcdxyz");

    const char* buffer = s.CStr();
    ASSERT_TRUE(s.Assign("12", 2));
    ASSERT_TRUE(s.Append("345", 3));
    EXPECT_EQ(s.CStr(), buffer) << "a result that fits reuses the buffer";
    EXPECT_EQ(s.CStr()[s.Length()], '\0');

    // A copy gets room for the length, 5, and not for the source's capacity of 7.
    String copy(s);
    EXPECT_EQ(copy.Capacity(), 5u);
    EXPECT_TRUE(copy == s);
}

TEST(String, OwnTextMayBeTheSourceOfEveryEdit)
{
    String s("abcdef");
    // The buffer is full, so this append has to grow. The old buffer must stay alive until the
    // source has been read from it.
    ASSERT_TRUE(s.Append(s.CStr(), s.Length()));
    EXPECT_EQ(Text(s), "abcdefabcdef");

    ASSERT_TRUE(s.Assign(s.CStr() + 6, 3));
    EXPECT_EQ(Text(s), "abc");

    // The capacity of 10 has room for the 9 characters after the insertion, so the edit happens in
    // place. Opening a gap of three at 1 moves "def" from 3 to 6 while it is still the source.
    String roomy("0123456789");
    roomy.Assign("abcdef", 6);
    ASSERT_TRUE(roomy.Insert(1, roomy.CStr() + 3, 3));
    EXPECT_EQ(Text(roomy), "adefbcdef") << "the source lies in the tail that moves";
    // This result needs 11 characters, one more than the capacity, so here the source sits in a
    // buffer that is being replaced.
    ASSERT_TRUE(roomy.Replace(0, 2, roomy.CStr() + 5, 4));
    EXPECT_EQ(Text(roomy), "cdefefbcdef");

    String left("ab");
    String result("0123456789");
    ASSERT_TRUE(result.AssignConcat(left, result.CStr() + 2, 3));
    EXPECT_EQ(Text(result), "ab234");
    ASSERT_TRUE(result.AssignConcat(result, "!", 1));
    EXPECT_EQ(Text(result), "ab234!");
}

TEST(String, InsertReplaceEraseAndMid)
{
    String s("held");
    ASSERT_TRUE(s.InsertChar(2, 'l'));
    // A position past the end appends.
    ASSERT_TRUE(s.Insert(99, "o!", 2));
    EXPECT_EQ(Text(s), "helld" "o!");
    ASSERT_TRUE(s.Replace(3, 2, "", 0));
    EXPECT_EQ(Text(s), "helo!");
    // A count past the end is cut to the text, and a null source is accepted with length 0.
    ASSERT_TRUE(s.Replace(0, 99, nullptr, 0));
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_GT(s.Capacity(), 0u) << "an empty result keeps the buffer";

    String empty;
    ASSERT_TRUE(empty.Insert(0, "", 0));
    EXPECT_EQ(empty.Capacity(), 0u);

    const String word("abcdef");
    // Erase takes a start and a count and returns a new string, leaving word unchanged. Erasing
    // everything gives a string without a buffer, unlike the Replace above, which works in place.
    EXPECT_EQ(Text(word.Erase(1, 2)), "adef");
    EXPECT_EQ(Text(word.Erase(4, 99)), "abcd");
    EXPECT_EQ(word.Erase(0, 6).Capacity(), 0u);
    // The arguments are how many characters to drop from the left and from the right: dropping 1
    // and 2 from "abcdef" leaves "bcd". When they drop the whole text or more, the result is
    // empty.
    EXPECT_EQ(Text(word.Mid(1, 2)), "bcd");
    EXPECT_EQ(word.Mid(3, 3).Capacity(), 0u);
    EXPECT_EQ(word.Mid(5, 4).Length(), 0u);
}

TEST(String, FindAndFindLast)
{
    struct Case
    {
        const char* text;
        const char* needle;
        std::uint32_t from;
        std::uint32_t found;
        std::uint32_t foundLast;
    };
    constexpr std::uint32_t none = String::kNotFound;
    // For FindLast, from is the last index the match may touch. In "xxab" the needle "ab" occupies
    // 2 and 3, so it is found from 3 but not from 2. A start equal to the length finds nothing in
    // either direction. An empty needle is found by Find at the start itself, except in empty
    // text, and never by FindLast.
    const Case cases[] = {
        {"xxab", "ab", 3, none, 2}, {"xxab", "ab", 2, 2, none}, {"abca", "a", 3, 3, 3},
        {"abca", "a", 2, 3, 0},        {"abca", "a", 4, none, none}, {"abca", "", 1, 1, none},
        {"", "", 0, none, none},       {"aaa", "aa", 0, 0, none},    {"aaa", "aa", 2, none, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindIn(c.text, c.needle, c.from), c.found) << c.text << " / " << c.needle << " @" << c.from;
        EXPECT_EQ(FindLastIn(c.text, c.needle, c.from), c.foundLast) << c.text << " / " << c.needle << " @" << c.from;
    }
}

TEST(String, TrimmingBySet)
{
    struct Case
    {
        const char* text;
        const char* set;
        const char* trimmed;
    };
    // The set is a collection of characters whose order does not matter, and an empty set trims
    // nothing. Blanks inside the text stay.
    const Case cases[] = {
        {"  ", " ", ""}, {" a ", " ", "a"}, {"xyaxy", "yx", "a"}, {"a b", " ", "a b"}, {" a ", "", " a "},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Text(String(c.text).TrimChars(c.set)), c.trimmed) << '"' << c.text << '"';
        EXPECT_EQ(Text(String(c.text).Trim(String(c.set))), c.trimmed) << '"' << c.text << '"';
    }
    EXPECT_EQ(Text(String("\t\r\n x \v\f").TrimWhitespace()), "x");
    EXPECT_EQ(Text(String("\xA0x\xA0").TrimWhitespace()), "\xA0x\xA0") << "bytes above 0x7F are never blanks";
}

TEST(String, ConvertsFromUtf16)
{
    String s;
    ASSERT_TRUE(s.AssignUtf16(u"\u00E9\U0001F600", 3));
    EXPECT_EQ(Text(s), "\xC3\xA9\xF0\x9F\x98\x80");
    // Room is taken for three bytes per UTF-16 unit, 3 * 3 = 9, although this text fills just 6.
    EXPECT_EQ(s.Capacity(), 9u);

    const char16_t unpaired[] = {u'a', 0xD83D, u'b', 0};
    ASSERT_TRUE(s.AssignUtf16CString(unpaired));
    // The literal is split because a hex escape swallows all hex digits after it, and b is one.
    EXPECT_EQ(Text(s), "a\xEF\xBF\xBD" "b");

    ASSERT_TRUE(s.AssignUtf16CString(nullptr));
    EXPECT_EQ(s.Length(), 5u) << "null leaves the text";
    // Null with a count empties the text, whereas the null C string above left it as it was.
    ASSERT_TRUE(s.AssignUtf16(nullptr, 4));
    EXPECT_EQ(s.Length(), 0u);

    EXPECT_EQ(Text(String(WString(u"h\u00E9"))), "h\xC3\xA9");
}

TEST(String, RefusesLengthsBeyondThirtyTwoBits)
{
    String s("ab");
    // 2 + 0xFFFFFFFF does not fit into 32 bits, and neither does 0x60000000 * 3 on the next line.
    // Both must be refused before the source is read, since it holds a single character.
    EXPECT_FALSE(s.Append("x", 0xFFFFFFFFu));
    EXPECT_FALSE(s.AssignUtf16(u"x", 0x60000000u));
    EXPECT_EQ(Text(s), "ab");
}

TEST(WString, AsciiBytesAreSignExtended)
{
    WString w;
    ASSERT_TRUE(w.AssignAscii("A\xE9"));
    ASSERT_EQ(w.Length(), 2u);
    EXPECT_EQ(w[0], u'A');
    // The byte 0xE9 is -23 as a signed value, and widening it gives 0xFFE9 rather than U+00E9.
    EXPECT_EQ(w[1], 0xFFE9);
    EXPECT_EQ(WString::FromAscii(String("\x80z"))[0], 0xFF80);
    // Null empties the text here but keeps the buffer. AssignUtf8CString treats null differently
    // and leaves the text.
    ASSERT_TRUE(w.AssignAscii(nullptr));
    EXPECT_EQ(w.Length(), 0u);
    EXPECT_EQ(w.Capacity(), 2u);
}

TEST(WString, DecodesUtf8)
{
    WString w;
    // The emoji becomes two units and the ill-formed C0 80 a single U+FFFD, so the length is 3.
    // The capacity of 6 is one unit for each input byte.
    ASSERT_TRUE(w.AssignUtf8CString("\xF0\x9F\x98\x80\xC0\x80"));
    EXPECT_TRUE(w == WString(u"\U0001F600\uFFFD"));
    EXPECT_EQ(w.Capacity(), 6u);
    ASSERT_TRUE(w.AssignUtf8CString(nullptr));
    EXPECT_EQ(w.Length(), 3u);
    EXPECT_TRUE(WString(String("h\xC3\xA9")) == WString(u"h\u00E9"));
}

TEST(WString, UnitSearches)
{
    const WString w(u"abcabc");
    const char16_t bc[] = u"bc";
    constexpr std::uint32_t none = WString::kNotFound;
    EXPECT_EQ(w.Find(bc, bc + 2, 2), 4u);
    // The match at 4 would reach index 5, past the limit of 3, so the one at 1 is returned.
    EXPECT_EQ(w.FindLast(bc, bc + 2, 3), 1u);
    EXPECT_EQ(w.FindLast(bc, bc, 3), none);
    EXPECT_EQ(w.FindChar(u'a', 1), 3u);
    EXPECT_EQ(w.FindChar(u'a', 6), none);
    EXPECT_EQ(w.FindLastChar(u'c', 4), 2u);
    EXPECT_EQ(w.FindLastChar(u'c', 6), none);
}

TEST(WString, CodePointWalks)
{
    // U+1F600, x, U+1F600, lone high surrogate
    const char16_t units[] = {0xD83D, 0xDE00, u'x', 0xD83D, 0xDE00, 0xD83D};
    const WString w(units, 6);
    constexpr std::uint32_t none = WString::kNotFound;
    // Turns a code point index into a unit offset. The four code points start at 0, 2, 3 and 5,
    // and index 4, just past the last, gives none rather than the length.
    EXPECT_EQ(w.CodePointOffset(0), 0u);
    EXPECT_EQ(w.CodePointOffset(1), 2u);
    EXPECT_EQ(w.CodePointOffset(3), 5u);
    EXPECT_EQ(w.CodePointOffset(4), none);

    EXPECT_EQ(w.FindCodePoint(0x1F600, 0), 0u);
    EXPECT_EQ(w.FindCodePoint(0x1F600, 1), 3u);
    EXPECT_EQ(w.FindCodePoint(0xDE00, 1), 1u) << "a low half on its own stands for itself";
    // The high halves at 0 and 3 belong to pairs and are passed over, which leaves the lone one at
    // 5.
    EXPECT_EQ(w.FindCodePoint(0xD83D, 0), 5u);
    EXPECT_EQ(w.FindCodePoint(u'x', 6), none);

    EXPECT_EQ(w.FindLastCodePoint(0x1F600, 4), 3u);
    EXPECT_EQ(w.FindLastCodePoint(0x1F600, 3), 3u) << "start on a high half takes the whole pair";
    EXPECT_EQ(w.FindLastCodePoint(0x1F600, 2), 0u);
    EXPECT_EQ(w.FindLastCodePoint(u'x', 1), none);
    EXPECT_EQ(w.FindLastCodePoint(u'x', 6), none);
}

TEST(WString, InsertCodePoint)
{
    WString w(u"ab");
    // The position -1 appends. The emoji takes two units, so the capacity becomes 4.
    ASSERT_TRUE(w.InsertCodePoint(-1, 0x1F600));
    EXPECT_TRUE(w == WString(u"ab\U0001F600"));
    EXPECT_EQ(w.Capacity(), 4u);
    // Positions count code points: 3 lies after a, b and the emoji, which is unit offset 4. Read
    // as a unit offset it would split the pair.
    ASSERT_TRUE(w.InsertCodePoint(3, u'!'));
    ASSERT_TRUE(w.InsertCodePoint(99, u'?'));
    EXPECT_TRUE(w == WString(u"ab\U0001F600!?"));
    ASSERT_TRUE(w.InsertCodePoint(2, u'-'));
    EXPECT_TRUE(w == WString(u"ab-\U0001F600!?"));
    // 0x110000 is above the highest code point. The call still reports success but inserts
    // nothing, so the length stays at 7.
    ASSERT_TRUE(w.InsertCodePoint(0, 0x110000));
    EXPECT_EQ(w.Length(), 7u);
}

TEST(String, MakeEmptyKeepsTheBufferAndReserveKeepsTheText)
{
    String s("path");
    s.MakeEmpty();
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.Capacity(), 4u);
    EXPECT_STREQ(s.CStr(), "");

    String t("abc");
    ASSERT_TRUE(t.Reserve(64));
    EXPECT_EQ(t.Capacity(), 64u);
    EXPECT_STREQ(t.CStr(), "abc");
    const char* buffer = t.CStr();
    // Asking for less than the present capacity neither shrinks nor moves the buffer.
    ASSERT_TRUE(t.Reserve(10));
    EXPECT_EQ(t.CStr(), buffer);
}
