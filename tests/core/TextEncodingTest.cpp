/*
 * Checks the converters between UTF-8 and UTF-16, the readers of single code points, and the line
 * counters. A converter returns true even when its output was cut, and the caller finds out by
 * comparing the reported length with the capacity; false means a bad argument. ToUtf16 and ToUtf8
 * provide buffers large enough for any result, so the table tests see whole texts, while cutting
 * is tested on small raw buffers.
 */
#include "core/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    struct Utf8Case
    {
        const char* name;
        std::string bytes;
        std::u16string units;
        std::uint32_t replacements;
    };

    std::u16string ToUtf16(const std::string& bytes, std::uint32_t* replacements)
    {
        // One unit per byte is enough, since even a four-byte sequence gives just two units. The
        // extra unit gives empty text a real buffer.
        std::vector<char16_t> out(bytes.size() + 1);
        std::uint32_t length = 0;
        EXPECT_TRUE(Utf8ToUtf16(out.data(), static_cast<std::uint32_t>(out.size()), &length, bytes.data(),
                                static_cast<std::uint32_t>(bytes.size()), kReplacementCodePoint, replacements));
        return std::u16string(out.data(), length);
    }

    std::string ToUtf8(const std::u16string& units, std::uint32_t* replacements)
    {
        // A unit needs at most three bytes; a pair takes four for its two units.
        std::vector<char> out(units.size() * 3 + 1);
        std::uint32_t length = 0;
        EXPECT_TRUE(Utf16ToUtf8(out.data(), static_cast<std::uint32_t>(out.size()), &length, units.data(),
                                static_cast<std::uint32_t>(units.size()), kReplacementCodePoint, replacements));
        return std::string(out.data(), length);
    }
}

TEST(TextEncoding, Utf8ToUtf16ReplacesEachIllFormedRunOnce)
{
    // A lead byte and the trail bytes that follow it as its continuation count as one ill-formed
    // run and give one U+FFFD. FE and FF are separate runs, so they give two. A character that
    // interrupts a sequence, such as the Z after E2 82, is kept.
    const Utf8Case cases[] = {
        {"ascii", "AB", u"AB", 0},
        {"overlong nul", "\xC0\x80", u"\uFFFD", 1},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD", 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD", 1},
        {"above U+10FFFF then text", "\xF4\x90\x80\x80Z", u"\uFFFDZ", 1},
        {"lone trail byte", "\x80", u"\uFFFD", 1},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", u"\uFFFD", 1},
        {"six-byte lead", "\xFC\x84\x80\x80\x80\x80", u"\uFFFD", 1},
        {"FE and FF", "\xFE\xFF", u"\uFFFD\uFFFD", 2},
        {"truncated at the end", "A\xE2\x82", u"A\uFFFD", 1},
        {"truncated before ascii", "\xE2\x82Z", u"\uFFFDZ", 1},
        {"emoji", "\xF0\x9F\x98\x80", u"\U0001F600", 0},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC", 0},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", 0},
    };
    for (const Utf8Case& c : cases)
    {
        // Starting at 99 shows that the converter sets the count itself, also when it is zero.
        std::uint32_t replacements = 99;
        EXPECT_EQ(ToUtf16(c.bytes, &replacements), c.units) << c.name;
        EXPECT_EQ(replacements, c.replacements) << c.name;
    }
}

TEST(TextEncoding, Utf8DecodeCharConsumesTheWholeIllFormedRun)
{
    const std::uint8_t bytes[] = {0xF4, 0x90, 0x80, 0x80, 'Z'};
    // The caller has already read the lead byte and passes it separately, with the cursor on the
    // byte after it. On failure the cursor still moves past the run, here to the Z at index 4, so
    // decoding can continue from there.
    const std::uint8_t* cursor = bytes + 1;
    EXPECT_EQ(Utf8DecodeChar(cursor, bytes + sizeof bytes, bytes[0]), -1);
    EXPECT_EQ(cursor, bytes + 4);

    // E2 announces two trail bytes but only one follows. The cursor stops on the Z without
    // consuming it.
    const std::uint8_t stopsAtNonTrail[] = {0xE2, 0x82, 'Z'};
    cursor = stopsAtNonTrail + 1;
    EXPECT_EQ(Utf8DecodeChar(cursor, stopsAtNonTrail + 3, stopsAtNonTrail[0]), -1);
    EXPECT_EQ(cursor, stopsAtNonTrail + 2);
}

TEST(TextEncoding, Utf8ToUtf16ReportsTheNeededLengthWhenCut)
{
    // The value 0x7777 marks units that must stay untouched.
    char16_t out[2] = {0x7777, 0x7777};
    std::uint32_t length = 0;
    ASSERT_TRUE(Utf8ToUtf16(out, 1, &length, "AB", 2, kReplacementCodePoint, nullptr));
    EXPECT_EQ(out[0], u'A');
    EXPECT_EQ(out[1], 0x7777) << "nothing may be written past the capacity";
    EXPECT_EQ(length, 2u);

    // One unit of room for a pair: its high half is written, the low half counted.
    char16_t pair[2] = {0x7777, 0x7777};
    // The output can therefore end in half a pair, so a caller has to compare the length with the
    // capacity before using it. Utf16ToUtf8 behaves differently and leaves out a sequence that
    // does not fit whole.
    ASSERT_TRUE(Utf8ToUtf16(pair, 1, &length, "\xF0\x9F\x98\x80", 4, kReplacementCodePoint, nullptr));
    EXPECT_EQ(pair[0], 0xD83D);
    EXPECT_EQ(pair[1], 0x7777);
    EXPECT_EQ(length, 2u);

    // Measuring alone: no destination.
    ASSERT_TRUE(Utf8ToUtf16(nullptr, 0, &length, "\xC3\xA9z", 3, kReplacementCodePoint, nullptr));
    EXPECT_EQ(length, 2u);
}

TEST(TextEncoding, ConvertersRejectBadArguments)
{
    char16_t units[4];
    char bytes[4];
    // The count starts at 7 to show that it is reset to zero even when the call fails.
    std::uint32_t count = 7;
    EXPECT_FALSE(Utf8ToUtf16(units, 4, nullptr, nullptr, 3, kReplacementCodePoint, &count));
    EXPECT_EQ(count, 0u);
    // A null destination is refused because a capacity is given with it; with capacity 0 it means
    // measuring.
    EXPECT_FALSE(Utf8ToUtf16(nullptr, 4, nullptr, "A", 1, kReplacementCodePoint, nullptr));
    // The replacement must be a code point that can be encoded, so surrogates, values above
    // 0x10FFFF and negative ones are refused. It is checked up front: "A" would never need it.
    EXPECT_FALSE(Utf8ToUtf16(units, 4, nullptr, "A", 1, 0xD800, nullptr));
    EXPECT_FALSE(Utf8ToUtf16(units, 4, nullptr, "A", 1, 0x110000, nullptr));
    EXPECT_FALSE(Utf8ToUtf16(units, 4, nullptr, "A", 1, -1, nullptr));
    EXPECT_FALSE(Utf16ToUtf8(bytes, 4, nullptr, nullptr, 2, kReplacementCodePoint, nullptr));
    EXPECT_FALSE(Utf16ToUtf8(nullptr, 4, nullptr, u"A", 1, kReplacementCodePoint, nullptr));
    EXPECT_FALSE(Utf16ToUtf8(bytes, 4, nullptr, u"A", 1, 0xDFFF, nullptr));
}

TEST(TextEncoding, Utf16ToUtf8EncodesAndReplacesUnpairedSurrogates)
{
    struct Case
    {
        const char* name;
        std::u16string units;
        std::string bytes;
        std::uint32_t replacements;
    };
    const Case cases[] = {
        {"ascii", u"Az", "Az", 0},
        {"two and three bytes", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC", 0},
        {"pair", u"\U0001F600", "\xF0\x9F\x98\x80", 0},
        {"lone high", std::u16string(1, char16_t(0xD83D)), "\xEF\xBF\xBD", 1},
        {"lone low", std::u16string(1, char16_t(0xDE00)), "\xEF\xBF\xBD", 1},
        {"swapped pair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
        {"high then text", std::u16string{char16_t(0xD83D), u'x'}, "\xEF\xBF\xBDx", 1},
    };
    for (const Case& c : cases)
    {
        std::uint32_t replacements = 99;
        EXPECT_EQ(ToUtf8(c.units, &replacements), c.bytes) << c.name;
        EXPECT_EQ(replacements, c.replacements) << c.name;
    }
}

TEST(TextEncoding, Utf16ToUtf8WritesOnlyWholeSequences)
{
    char out[4] = {'#', '#', '#', '#'};
    std::uint32_t length = 0;
    // The text needs 1 + 3 + 1 = 5 bytes. After the a, two bytes are left, too few for the euro
    // sign, and the b, which would fit, does not take its place.
    ASSERT_TRUE(Utf16ToUtf8(out, 3, &length, u"a\u20ACb", 3, kReplacementCodePoint, nullptr));
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], '#') << "a three-byte sequence does not fit into two bytes";
    EXPECT_EQ(length, 5u);

    // An exact fit succeeds and no terminator is counted, so a caller who needs one must add it.
    char exact[3];
    ASSERT_TRUE(Utf16ToUtf8(exact, 3, &length, u"abc", 3, kReplacementCodePoint, nullptr));
    EXPECT_EQ(std::string(exact, 3), "abc");
    EXPECT_EQ(length, 3u);
}

TEST(TextEncoding, CodePointAtPairsOnlyInsideTheText)
{
    const char16_t text[] = {0xDE00, 0xD83D, 0xDE00, 0xD83D};
    EXPECT_EQ(Utf16CodePointAt(text, 0, 4), 0xDE00u) << "no partner before index 0";
    EXPECT_EQ(Utf16CodePointAt(text, 1, 4), 0x1F600u);
    EXPECT_EQ(Utf16CodePointAt(text, 2, 4), 0x1F600u);
    EXPECT_EQ(Utf16CodePointAt(text, 3, 4), 0xD83Du) << "no partner after the end";
    // The arguments after the text are start, index and length. Here the index is 2 and the high
    // half at 1 lies before the start, so the low half stands alone. On the next line the index is
    // 1 and its partner at 2 is already outside the length.
    EXPECT_EQ(Utf16CodePointAtChecked(text, 2, 2, 4), 0xDE00u) << "partner before start";
    EXPECT_EQ(Utf16CodePointAtChecked(text, 0, 1, 2), 0xD83Du) << "partner at length";
}

TEST(TextEncoding, LineBreaksAndLineCounts)
{
    for (std::uint32_t breakChar : {0x0Au, 0x0Bu, 0x0Cu, 0x0Du, 0x85u, 0x2028u, 0x2029u})
        EXPECT_TRUE(IsLineBreak(breakChar)) << breakChar;
    for (std::uint32_t other : {0x09u, 0x20u, 0x84u, 0x2027u, 0x202Au})
        EXPECT_FALSE(IsLineBreak(other)) << other;

    struct Case
    {
        const char16_t* text;
        std::int32_t count;
        std::uint32_t lines;
    };
    // A count of -1 reads up to the terminator. CR LF is one break, while LF CR is two and gives
    // three lines. A break at the end opens another line, so "A\n" counts 2, but empty or null
    // text has 0 lines and not 1.
    const Case wide[] = {
        {u"A\r\nB", -1, 2}, {u"A\r\rB", -1, 3}, {u"", -1, 0},   {u"A", -1, 1},        {nullptr, -1, 0},
        {u"A\nB", 0, 0},    {u"A\nB", 2, 2},    {u"A\n", -1, 2}, {u"\u2028\r\n", -1, 3}, {u"\n\r", -1, 3},
    };
    for (const Case& c : wide)
        EXPECT_EQ(CountTextLines(c.text, c.count), c.lines) << (c.text ? c.count : -2);

    EXPECT_EQ(CountLines("A\n", -1), 2u);
    EXPECT_EQ(CountLines("A\r\nB", -1), 2u);
    EXPECT_EQ(CountLines("A\r\rB", -1), 3u);
    // The count ends before the break, so the second line is not seen.
    EXPECT_EQ(CountLines("A\nB", 1), 1u);
    EXPECT_EQ(CountLines("", -1), 0u);
    EXPECT_EQ(CountLines(nullptr, -1), 0u);
}
