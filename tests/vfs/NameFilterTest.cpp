/*
 * Checks the wildcard filter against a table of patterns and names, then its state before and
 * after a pattern is compiled. One filter serves the whole table, so each Compile must fully
 * replace the pattern before it.
 */
#include "vfs/NameFilter.h"

#include <gtest/gtest.h>

namespace
{
    struct FilterCase
    {
        const char* pattern;
        const char* name;
        bool matches;
    };

    // A star crosses slashes, "*.*" needs no dot, and letter case counts. The row with many stars
    // has no b to find, so a matcher that tried every way to split the run of a's would
    // practically never finish.
    const FilterCase kCases[] = {
        {"*.txt", "a.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", ".txt", true},
        {"*.txt", "sub/notes.txt", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"a?c", "abcd", false},
        {"", "anything.bin", true},
        {"*", "x", true},
        {"*.*", "noextension", true},
        {"readme", "readme", true},
        {"readme", "readme2", false},
        {"readme", "README", false},
        {"*.TXT", "a.txt", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "abcbc", true},
        {"a*b*c", "acb", false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"??", "ab", true},
        {"??", "a", false},
        {"*?", "a", true},
        {"*", "", false},
        {"", "", false},
        {"readme", "", false},
    };
}

TEST(NameFilter, MatchesWildcardsByteForByte)
{
    NameFilter filter;
    for (const FilterCase& c : kCases)
    {
        filter.Compile(String(c.pattern));
        EXPECT_EQ(filter.Matches(c.name), c.matches) << "pattern '" << c.pattern << "' name '" << c.name << "'";
    }
}

TEST(NameFilter, StartsMatchingEverythingAndKeepsThePattern)
{
    NameFilter filter;
    EXPECT_TRUE(filter.Matches("a.bin"));
    filter.Compile(String("*.ini"));
    EXPECT_STREQ(filter.GetPattern().CStr(), "*.ini");
    EXPECT_FALSE(filter.Matches("a.bin"));
}
