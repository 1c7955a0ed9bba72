#include "core/TextLineBreaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // One unit per character (UTF-8 sequences count once).
    float CountCharacters(std::string_view piece)
    {
        float count = 0.0f;
        for (const char byte : piece)
            count += (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u ? 1.0f : 0.0f;
        return count;
    }

    struct BreakCase
    {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
}

TEST(TextLineBreaker, BreaksAtBlanksAndInsideOnlyTooLongWords)
{
    const BreakCase cases[] = {
        {"", 10.0f, {""}},
        {"fits exactly", 12.0f, {"fits exactly"}},
        {"one two three", 7.0f, {"one two", "three"}},
        {"one   two", 4.0f, {"one", "two"}},
        {"abcdefghij xy", 4.0f, {"abcd", "efgh", "ij", "xy"}},
        // Multi-byte characters are never cut apart.
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 3.0f, {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x9F"}},
        // Narrower than one character: still one a line, never none.
        {"ab", 0.0f, {"a", "b"}},
    };
    for (const BreakCase& breakCase : cases)
        EXPECT_EQ(TextLineBreaker::Break(breakCase.text, breakCase.width, CountCharacters), breakCase.lines)
            << breakCase.text;
}
