/*
 * Checks the helpers that search, cut, replace, join and split game strings, mostly at their
 * edges: empty texts, empty patterns, positions past the end and an output that already holds
 * something. Results are turned into standard strings before they are compared.
 */
#include "game/app/WideText.h"

#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Copies by pointer and length, so the whole of a token is compared.
    std::vector<std::string> WideTextTokens(const std::vector<String>& tokens)
    {
        std::vector<std::string> out;
        for (const String& token : tokens)
            out.emplace_back(token.CStr(), token.Length());
        return out;
    }
}

TEST(WideText, FindGivesTheFirstMatchAndMinusOneWhenItCannotMatch)
{
    const WString text(u"abcabc");
    EXPECT_EQ(WideText::Find(text, WString(u"bc")), 1);
    EXPECT_EQ(WideText::Find(text, WString(u"abcabcd")), -1);
    EXPECT_EQ(WideText::Find(text, WString(u"cb")), -1);
    // An empty pattern matches at the start of a text that has characters, but not in an empty
    // text.
    EXPECT_EQ(WideText::Find(text, WString()), 0);
    EXPECT_EQ(WideText::Find(WString(), WString()), -1);
    EXPECT_EQ(WideText::IndexOf(text, u'c'), 2);
    EXPECT_EQ(WideText::IndexOf(WString(), u'c'), -1);
}

TEST(WideText, SubstringIsClippedToTheText)
{
    const WString text(u"abcde");
    EXPECT_EQ(WideTextOf(WideText::Substring(text, 3, 5)), u"de");
    // A negative count means up to the end of the text.
    EXPECT_EQ(WideTextOf(WideText::Substring(text, 1, -1)), u"bcde");
    EXPECT_EQ(WideTextOf(WideText::Substring(text, 1, 2)), u"bc");
    EXPECT_TRUE(WideText::Substring(text, 5, 1).IsEmpty());
    EXPECT_TRUE(WideText::Substring(text, 7, -1).IsEmpty());
}

TEST(WideText, ReplaceAllReplacesEveryOccurrenceOnce)
{
    WString text(u"a<br>b<br><br>c");
    EXPECT_EQ(WideText::ReplaceAll(text, WString(u"<br>"), WString(u" ")), 3u);
    EXPECT_EQ(WideTextOf(text), u"a b  c");
    // Three matches of four characters each shrink to one, so 15 characters lose 3 * 3 = 9.
    EXPECT_EQ(text.Length(), 15u - 9u);

    // A replacement holding its pattern, and an empty pattern, used to loop
    // for ever.
    WString grows(u"xax");
    EXPECT_EQ(WideText::ReplaceAll(grows, WString(u"a"), WString(u"aa")), 1u);
    EXPECT_EQ(WideTextOf(grows), u"xaax");
    EXPECT_EQ(WideText::ReplaceAll(grows, WString(), WString(u"b")), 0u);
    EXPECT_EQ(WideTextOf(grows), u"xaax");

    WString narrow(u"1-2-3");
    // A null replacement removes the matches.
    EXPECT_EQ(WideText::ReplaceAllAscii(narrow, "-", nullptr), 2u);
    EXPECT_EQ(WideTextOf(narrow), u"123");
}

TEST(WideText, ConcatenationsAppendPrintedNumbers)
{
    WString result(u"old");
    // The output is replaced, not added to: "old" is gone.
    WStringConcat(result, WString(u"a"), WString(u"b"), WString(u"c"));
    EXPECT_EQ(WideTextOf(result), u"abc");
    WStringConcatInts(result, WString(u"Score "), "%d/%d", 7, -2);
    EXPECT_EQ(WideTextOf(result), u"Score 7/-2");
    WStringConcatFloat(result, WString(u"x"), "%.2f", 1.5f);
    EXPECT_EQ(WideTextOf(result), u"x1.50");
    // The output is also the first input here, so its old text must be read before it is
    // overwritten.
    WStringConcatInt(result, result, "%03d", 4);
    EXPECT_EQ(WideTextOf(result), u"x1.50004");
}

TEST(WideText, SplittingDropsEmptyRuns)
{
    // The old content must go, even when the split yields nothing.
    std::vector<String> tokens{String("stale")};
    SplitText(String(",a,,bc,"), tokens, ",");
    EXPECT_EQ(WideTextTokens(tokens), (std::vector<std::string>{"a", "bc"}));
    SplitText(String("whole"), tokens, ",");
    EXPECT_EQ(WideTextTokens(tokens), (std::vector<std::string>{"whole"}));
    SplitText(String(), tokens, ",");
    EXPECT_TRUE(tokens.empty());

    std::vector<WString> wide;
    // Each character of the separator text splits by itself; taken as a whole, "; " would leave
    // the first semicolon in place.
    SplitWideText(WString(u";\u00e9t\u00e9; x;"), wide, WString(u"; "));
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(WideTextOf(wide[0]), u"\u00e9t\u00e9");
    EXPECT_EQ(WideTextOf(wide[1]), u"x");

    std::vector<std::int32_t> numbers{9};
    // "x" has no number and is skipped, "4y" gives its leading 4, and the number too large for 32
    // bits becomes the largest one.
    ParseIntList(String("1 x -3 4y 99999999999"), numbers, " ");
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, -3, 4, 2147483647}));
}
