/*
 * Runs the regular expression engine through its C-style calls and through the Regex wrapper. Find
 * compiles a pattern, searches one text and turns the match entries into offset pairs, so a
 * successful match can be checked as plain data. Tests of failures call the engine directly, since
 * they compare return codes and the text written to stderr. That text has to be captured around
 * the failing call: capture starts first, the call runs, then the capture is collected.
 */
#include "core/Regex.h"
#include "core/RegexEngine.h"
#include "core/String.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    // Owns one compiled expression for the length of a scope. Copying is deleted because two
    // copies would free the same expression. A bad pattern leaves the pointer null, so the code
    // has to be looked at before the expression is used.
    struct Compiled
    {
        CompiledRegex* expression = nullptr;
        int code = 0;

        explicit Compiled(const char* pattern) { code = RegexEngine::regcomp(&expression, pattern); }
        ~Compiled() { RegexEngine::regfree(expression); }
        Compiled(const Compiled&) = delete;
        Compiled& operator=(const Compiled&) = delete;
    };

    using Span = std::pair<int, int>;

    // The entries of a match, or an empty list when nothing matches.
    std::vector<Span> Find(const char* pattern, const char* text, int entries = 1)
    {
        Compiled compiled(pattern);
        EXPECT_EQ(compiled.code, 0) << pattern;
        // The entries start at {7, 7}, which is neither a likely span nor the unset {-1, -1}, so
        // an entry the engine skips shows up in the comparison.
        std::vector<RegexMatch> matches(static_cast<std::size_t>(entries), RegexMatch{7, 7});
        // Anything but 1 becomes an empty list, negative error codes included. Tests that care why
        // a search failed call regexec themselves.
        if (RegexEngine::regexec(compiled.expression, text, entries, matches.data()) != 1)
            return {};
        std::vector<Span> spans;
        for (const RegexMatch& m : matches)
            spans.emplace_back(m.start, m.end);
        return spans;
    }

    std::string ErrorText(int code, std::size_t size = 64)
    {
        // The '#' filling means the terminator must come from regerror. Returning c_str() then
        // cuts the result at that terminator.
        std::string buffer(size, '#');
        RegexEngine::regerror(code, nullptr, buffer.data(), size);
        return buffer.c_str();
    }
}

TEST(Regex, FindsTheLeftmostLongestMatchOfEachConstruct)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        Span whole; // {-2, -2}: no match
    };
    // Spans are half-open byte offsets: a*b on "xaab" starts at 1 and ends at 4, just past the b.
    // The earliest start wins over a longer match further on, so x* on "abc" gives the empty {0,
    // 0}. Alternatives are tried in order rather than by length, so |a on "a" also gives {0, 0}.
    const Case cases[] = {
        {"a*b", "xaab", {1, 4}},
        {"^ab", "abc", {0, 2}},
        {"^ab", "cab", {-2, -2}},
        {"ab$", "cab", {1, 3}},
        {"ab$", "abc", {-2, -2}},
        {"[a-c]+", "xbcay", {1, 4}},
        {"\\d+", "ab123", {2, 5}},
        {"\\w", "-_", {1, 2}},
        {"[^a-z]+", "ab12c", {2, 4}},
        {"[]x]+", "a]x]", {1, 4}},
        {"[a-]+", "b-a", {1, 3}},
        {"colou?r", "the color", {4, 9}},
        {"cat|dog", "hotdog", {3, 6}},
        {"(ab)+c", "xababc", {1, 6}},
        {"(ab)*c", "c", {0, 1}},
        {"a.c", "a\nc", {0, 3}},
        {"x*", "abc", {0, 0}},
        {"", "abc", {0, 0}},
        {"$", "abc", {3, 3}},
        {"\\<in", "begin into", {6, 8}},
        {"end\\>", "endless end", {8, 11}},
        {"\\.txt$", "a.txt", {1, 5}},
        {"\\s\\u\\l", "a Bc", {1, 4}},
        {"\\x+", "zz0fAg", {2, 5}},
        {"\\p\\n\\c", "\x01 .\x7F", {1, 4}},
        {"a+ab", "aaab", {0, 4}},         // repetitions give characters back
        {".*foo", "xfoofoo", {0, 7}},     // required literal present
        {".*bar", "xfoofoo", {-2, -2}},   // and absent
        {"\\w+", "\xC3\xA9t\xC3\xA9", {2, 3}}, // bytes from 0x80 belong to no class
        {"(|a)b", "ab", {0, 2}},
        {"|a", "a", {0, 0}},
        {"x(a|ab)(c|bcd)", "xabcd", {0, 5}}, // first alternatives first, then backtracking
        {"((a)b)?c", "abc", {0, 3}},
    };
    for (const Case& c : cases)
    {
        const std::vector<Span> found = Find(c.pattern, c.text);
        // No match is mapped to {-2, -2} so that it cannot be confused with the {-1, -1} of an
        // unset entry.
        const Span whole = found.empty() ? Span{-2, -2} : found[0];
        EXPECT_EQ(whole, c.whole) << c.pattern << " on " << c.text;
    }
}

TEST(Regex, FillsGroupEntriesAndLeavesUnusedOnesUnset)
{
    // Entry 0 is the whole match and entry n is group n. In the next check the group of the
    // alternative not taken and the entry past the last group both read {-1, -1}.
    EXPECT_EQ(Find("(a)(b)", "ab", 3), (std::vector<Span>{{0, 2}, {0, 1}, {1, 2}}));
    EXPECT_EQ(Find("(a)|(b)", "b", 4), (std::vector<Span>{{0, 1}, {-1, -1}, {0, 1}, {-1, -1}}));
    // Fewer entries than groups: the rest are not written.
    EXPECT_EQ(Find("(a)(b)", "ab", 1), (std::vector<Span>{{0, 2}}));
    // The last pass through a repeated group is the one recorded.
    EXPECT_EQ(Find("(a|b)+", "xab", 2), (std::vector<Span>{{1, 3}, {2, 3}}));

    // Builds (a)(b)...(l), twelve groups of one letter. The "-" put before the text shifts
    // everything by one, so group n covers n to n + 1 and the whole match runs from 1 to 13.
    // Thirteen entries are needed: the whole match and twelve groups.
    std::string pattern;
    std::string text;
    for (int i = 0; i < 12; ++i)
    {
        pattern += "(" + std::string(1, static_cast<char>('a' + i)) + ")";
        text += static_cast<char>('a' + i);
    }
    const std::vector<Span> found = Find(pattern.c_str(), ("-" + text).c_str(), 13);
    ASSERT_EQ(found.size(), 13u);
    EXPECT_EQ(found[0], Span(1, 13));
    for (int group = 1; group <= 12; ++group)
        EXPECT_EQ(found[group], Span(group, group + 1)) << group;

    // Group numbers past one byte, and links longer than one byte.
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "(a)";
    // The 400 b's are group 1, which pushes the 300 (a) groups to numbers 2 to 301. The text has
    // no b, so the first alternative fails and leaves group 1 unset, and group 301 takes the last
    // a at offset 299.
    const std::string longAlternative = "(" + std::string(400, 'b') + ")|" + many;
    const std::vector<Span> deep = Find(longAlternative.c_str(), std::string(300, 'a').c_str(), 302);
    ASSERT_EQ(deep.size(), 302u);
    EXPECT_EQ(deep[1], Span(-1, -1));
    EXPECT_EQ(deep[2], Span(0, 1));
    EXPECT_EQ(deep[301], Span(299, 300));

    Compiled compiled(pattern.c_str());
    // The count includes the whole match, so twelve groups give 13. It is the number of entries
    // needed to receive them all.
    EXPECT_EQ(RegexEngine::re_nsubexp(compiled.expression), 13);
    EXPECT_EQ(RegexEngine::regexec(compiled.expression, "abcdefghijkl", 0, nullptr), 1);
}

TEST(Regex, RejectsBadPatternsWithTheirCodesAndADiagnostic)
{
    // The (a*)* row is refused because the repeated group can itself match nothing, while (ab)*c
    // in the match table is accepted. A repetition with nothing before it, as in *a or a|+, gets
    // the same -7.
    const std::pair<const char*, int> cases[] = {
        {"[c-a]", -5}, {"(ab", -4},  {"ab)", -4}, {"a**", -7},  {"*a", -7}, {"(a*)*", -7},
        {"a\\", -8},   {"\\D", -8},  {"[ab", -6}, {"a|+", -7},
    };
    for (const auto& [pattern, code] : cases)
    {
        testing::internal::CaptureStderr();
        // The pointer starts out non-null, holding its own address, so finding null afterwards
        // proves that regcomp cleared it.
        CompiledRegex* expression = reinterpret_cast<CompiledRegex*>(&expression);
        EXPECT_EQ(RegexEngine::regcomp(&expression, pattern), code) << pattern;
        EXPECT_EQ(expression, nullptr);
        // rfind with position 0 can match only at the very start, which makes this a test for the
        // prefix.
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("REGEXP ERROR: ", 0), 0u) << pattern;
    }

    // One capture spans three failures, so the comparison also fixes their order and allows one
    // line for each. The two null arguments share code -1 and differ only in their message.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegexEngine::regcomp(nullptr, "a"), -1);
    CompiledRegex* expression = nullptr;
    EXPECT_EQ(RegexEngine::regcomp(&expression, nullptr), -1);
    EXPECT_EQ(RegexEngine::regcomp(&expression, "(ab"), -4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "REGEXP ERROR: Invalid out regexp pointer\nREGEXP ERROR: Invalid expression\n"
              "REGEXP ERROR: unterminated ()\n");

    // A pattern whose program would pass 32766 bytes.
    const std::string huge(40000, 'a');
    testing::internal::CaptureStderr();
    // Code -2 is shared with groups nested too deeply, so the message is what tells the two apart.
    EXPECT_EQ(RegexEngine::regcomp(&expression, huge.c_str()), -2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "REGEXP ERROR: regexp too big\n");
}

TEST(Regex, RefusesNullAndDamagedExpressions)
{
    Compiled compiled("a");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegexEngine::regexec(nullptr, "a", 0, nullptr), -1);
    EXPECT_EQ(RegexEngine::regexec(compiled.expression, nullptr, 0, nullptr), -1);
    EXPECT_EQ(RegexEngine::re_nsubexp(nullptr), -1);
    // Overwriting the first program byte is enough for both regexec and re_nsubexp to reject the
    // expression before doing their work.
    compiled.expression->Program()[0] = 0;
    EXPECT_EQ(RegexEngine::regexec(compiled.expression, "a", 0, nullptr), -1);
    EXPECT_EQ(RegexEngine::re_nsubexp(compiled.expression), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "REGEXP ERROR: NULL argument to regexec\nREGEXP ERROR: NULL argument to regexec\n"
              "REGEXP ERROR: NULL argument to re_nsubexp\nREGEXP ERROR: corrupted regexp\n"
              "REGEXP ERROR: corrupted regexp\n");
}

TEST(Regex, DeepBacktrackingOnHugeTextFailsInsteadOfOverflowingTheStack)
{
    const std::string text(200000, 'a');
    // Each pass through the repeated group adds recursion, and 200000 passes exceed what the
    // matcher allows. It then returns -99 instead of going on.
    Compiled compiled("(a)*$");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegexEngine::regexec(compiled.expression, text.c_str(), 0, nullptr), -99);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "REGEXP ERROR: match recursion too deep\n");
    // A simple repetition loops rather than recursing.
    Compiled simple("a*b");
    EXPECT_EQ(RegexEngine::regexec(simple.expression, (text + "b").c_str(), 0, nullptr), 1);
}

TEST(Regex, DeeplyNestedGroupsFailAsTooBigInsteadOfOverflowingTheStack)
{
    // nested(2) gives "((a))". A depth of 256 still compiles and 257 is the first one refused. The
    // depth of 30000 shows that the parser gives up at the limit rather than descending first.
    const auto nested = [](std::size_t depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); };
    EXPECT_EQ(Find(nested(256).c_str(), "xa"), (std::vector<Span>{{1, 2}}));

    CompiledRegex* expression = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegexEngine::regcomp(&expression, nested(257).c_str()), -2);
    EXPECT_EQ(RegexEngine::regcomp(&expression, nested(30000).c_str()), -2);
    EXPECT_EQ(expression, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "REGEXP ERROR: () nested too deeply\nREGEXP ERROR: () nested too deeply\n");
}

TEST(Regex, RunawayBacktrackingFailsInsteadOfHanging)
{
    // Every a can be taken by either alternative: 2^40 ways to fail.
    Compiled exponential("(a|a)*[b]");
    // Every split of the run among the six repetitions is tried.
    Compiled polynomial("a*a*a*a*a*a*[c]");
    // The texts hold neither b nor c, so both searches are bound to fail, but only after trying
    // the combinations. They are short, 40 and 300 characters, so the step limit stops them and
    // not the recursion limit.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegexEngine::regexec(exponential.expression, std::string(40, 'a').c_str(), 0, nullptr), -99);
    EXPECT_EQ(RegexEngine::regexec(polynomial.expression, std::string(300, 'a').c_str(), 0, nullptr), -99);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "REGEXP ERROR: match took too many steps\nREGEXP ERROR: match took too many steps\n");

    // A long text earns steps of its own: a search through it still runs.
    std::string words;
    // Adding four characters at a time lands on exactly 100000, so "sky.dds" begins there and ends
    // at 100007.
    while (words.size() < 100000)
        words += "abc ";
    words += "sky.dds";
    const std::vector<Span> found = Find("\\w+\\.dds", words.c_str());
    EXPECT_EQ(found, (std::vector<Span>{{100000, 100007}}));
}

TEST(Regex, ErrorMessagesAreCutToTheBuffer)
{
    EXPECT_EQ(ErrorText(-3), "out of memory");
    EXPECT_EQ(ErrorText(5), "no errors detected");
    EXPECT_EQ(ErrorText(-4), "parenteses () not balanced");
    EXPECT_EQ(ErrorText(-8), "invalid escape \\ sequence");
    EXPECT_EQ(ErrorText(-99), "internal error!");
    // An unknown code is shown as its magnitude in hexadecimal: -42 becomes 0x2a.
    EXPECT_EQ(ErrorText(-42), "unknown error code (0x2a)!");
    // Four bytes leave room for three characters and the terminator.
    EXPECT_EQ(ErrorText(-3, 4), "out");
    // With no buffer the call just measures. "out of memory" has 13 characters, and the terminator
    // makes 14.
    EXPECT_EQ(RegexEngine::regerror(-3, nullptr, nullptr, 0), 14u);
}

TEST(Regex, WrapperMatchesAndABadPatternMatchesNothing)
{
    Regex names(String("^sky_[0-9]+\\.dds$"));
    EXPECT_TRUE(names.IsValid());
    EXPECT_TRUE(names.Match(String("sky_12.dds")));
    EXPECT_FALSE(names.Match(String("sky_.dds")));

    // The braces matter: with parentheses this line would declare a function taking a function,
    // not an object.
    Regex empty{String()};
    EXPECT_TRUE(empty.Match(String()));

    testing::internal::CaptureStderr();
    // Construction with a bad pattern writes a diagnostic, which is captured and dropped here.
    // Match answers false for such a Regex as for any text that does not fit, so IsValid is the
    // way to tell them apart.
    Regex broken(String("(a"));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(broken.IsValid());
    EXPECT_FALSE(broken.Match(String("a")));
}
