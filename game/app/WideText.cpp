/*
 * Provides the text operations the game needs beyond WString: searching, cutting, replacing,
 * joining with printed numbers, and splitting into tokens or integers. Narrow input is widened
 * byte by byte, without decoding any multi-byte encoding. The number variants print into a fixed
 * local buffer first and then share one join helper, and the integer list is built from the tokens
 * of the narrow splitter.
 */
#include "game/app/WideText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    constexpr std::size_t kWideNumberBufferSize = 256;

    WString WideFromBytes(const char* bytes)
    {
        WString wide;
        if (!bytes)
            return wide;
        for (const char* at = bytes; *at; ++at)
        {
            // The cast to unsigned char keeps bytes from 0x80 up in range: 0xE9 becomes 0x00E9,
            // where a signed char would extend to 0xFFE9.
            const char16_t unit = static_cast<unsigned char>(*at);
            wide.Append(&unit, 1);
        }
        return wide;
    }

    void ConcatPrinted(WString& result, const WString& a, const char* printed)
    {
        result.Assign(a);
        WideText::Append(result, WideFromBytes(printed));
    }
}

std::int32_t WideText::IndexOf(const WString& text, char16_t unit)
{
    const std::uint32_t at = text.FindChar(unit, 0);
    return at == WString::kNotFound ? -1 : static_cast<std::int32_t>(at);
}

std::int32_t WideText::Find(const WString& text, const WString& pattern)
{
    // The length check must come before the subtraction below, which would wrap around for a
    // pattern longer than the text.
    if (text.IsEmpty() || text.Length() < pattern.Length())
        return -1;
    if (pattern.IsEmpty())
        return 0;
    // The last start that leaves room for the pattern: with 5 units and a pattern of 2 it is 3, so
    // memcmp stays inside the text.
    const std::uint32_t last = text.Length() - pattern.Length();
    for (std::uint32_t at = 0; at <= last; ++at)
    {
        if (std::memcmp(text.CStr() + at, pattern.CStr(), pattern.Length() * sizeof(char16_t)) == 0)
            return static_cast<std::int32_t>(at);
    }
    return -1;
}

void WideText::Append(WString& text, const WString& other)
{
    text.Append(other.CStr(), other.Length());
}

WString WideText::Substring(const WString& text, std::int32_t start, std::int32_t count)
{
    if (start < 0 || static_cast<std::uint32_t>(start) >= text.Length())
        return WString();
    const std::uint32_t rest = text.Length() - static_cast<std::uint32_t>(start);
    // Any negative count means the rest. For "Fighter" from 2 with count 10, the rest is 5 and the
    // result is "ghter".
    const std::uint32_t taken = count < 0 || static_cast<std::uint32_t>(count) > rest ? rest
                                                                                      : static_cast<std::uint32_t>(count);
    return WString(text.CStr() + start, taken);
}

std::uint32_t WideText::ReplaceAll(WString& text, const WString& pattern, const WString& replacement)
{
    if (pattern.IsEmpty())
        return 0;
    std::uint32_t replaced = 0;
    std::uint32_t from = 0;
    // The end pointer is taken once, so pattern must not be the very string being changed.
    const char16_t* patternEnd = pattern.CStr() + pattern.Length();
    for (;;)
    {
        const std::uint32_t at = text.Find(pattern.CStr(), patternEnd, from);
        if (at == WString::kNotFound)
            return replaced;
        text.Replace(at, pattern.Length(), replacement.CStr(), replacement.Length());
        // Replacing "a" by "aa" in "aaa" moves from through 2, 4 and 6, and ends after three
        // replacements with six units.
        from = at + replacement.Length();
        ++replaced;
    }
}

std::uint32_t WideText::ReplaceAllAscii(WString& text, const char* pattern, const char* replacement)
{
    return ReplaceAll(text, WideFromBytes(pattern), WideFromBytes(replacement));
}

void WStringConcat(WString& result, const WString& a, const WString& b)
{
    // The text is built aside so that result may be the same object as any of the inputs.
    WString joined(a);
    WideText::Append(joined, b);
    result = std::move(joined);
}

void WStringConcat(WString& result, const WString& a, const WString& b, const WString& c)
{
    WString joined(a);
    WideText::Append(joined, b);
    WideText::Append(joined, c);
    result = std::move(joined);
}

void WStringConcatFloat(WString& result, const WString& a, const char* format, float value)
{
    char printed[kWideNumberBufferSize];
    // snprintf cuts the output at 255 characters plus the terminator, so a longer printed text is
    // shortened and does not overrun the buffer.
    std::snprintf(printed, sizeof printed, format, static_cast<double>(value));
    ConcatPrinted(result, a, printed);
}

void WStringConcatInt(WString& result, const WString& a, const char* format, std::int32_t value)
{
    char printed[kWideNumberBufferSize];
    std::snprintf(printed, sizeof printed, format, value);
    ConcatPrinted(result, a, printed);
}

void WStringConcatInts(WString& result, const WString& a, const char* format, std::int32_t first,
                       std::int32_t second)
{
    char printed[kWideNumberBufferSize];
    std::snprintf(printed, sizeof printed, format, first, second);
    ConcatPrinted(result, a, printed);
}

void SplitText(const String& text, std::vector<String>& tokens, const char* delimiters)
{
    // The list is emptied before the text is read, so text must not be one of its elements.
    tokens.clear();
    const char* at = text.CStr();
    const char* end = at + text.Length();
    const char* set = delimiters ? delimiters : "";
    while (at < end)
    {
        const char* runEnd = at;
        // A zero byte is tested first because strchr would match it with the terminator of the
        // set; it thus counts as ordinary text.
        while (runEnd < end && (*runEnd == '\0' || !std::strchr(set, *runEnd)))
            ++runEnd;
        if (runEnd > at)
            tokens.emplace_back(at, static_cast<std::uint32_t>(runEnd - at));
        // Steps over the delimiter that ended the run. In "a,,b" the second comma starts an empty
        // run, which adds no token.
        at = runEnd + 1;
    }
}

void SplitWideText(const WString& text, std::vector<WString>& tokens, const WString& delimiters)
{
    tokens.clear();
    std::uint32_t runStart = 0;
    // The loop runs one step past the last unit, so the end of the text closes the final run as a
    // delimiter would.
    for (std::uint32_t at = 0; at <= text.Length(); ++at)
    {
        if (at < text.Length() && delimiters.FindChar(text[at], 0) == WString::kNotFound)
            continue;
        if (at > runStart)
            tokens.emplace_back(text.CStr() + runStart, at - runStart);
        runStart = at + 1;
    }
}

bool ParseLeadingInt(const char* text, std::int32_t& value)
{
    // strtol in place of "%d", whose overflow is undefined.
    char* end = nullptr;
    // strtol skips leading white space and stops at the first character that does not fit, so
    // "12km" gives 12. When no digits are found, end stays at text and value is left untouched.
    const long number = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    // long may be wider than 32 bits, so the number is clamped before it is narrowed: 3000000000
    // becomes 2147483647.
    value = static_cast<std::int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
    return true;
}

void ParseIntList(const String& text, std::vector<std::int32_t>& numbers, const char* delimiters)
{
    numbers.clear();
    std::vector<String> tokens;
    SplitText(text, tokens, delimiters);
    for (const String& token : tokens)
    {
        // With a comma as delimiter, "3,x,-7" gives 3 and -7, so positions in the list need not
        // match those of the tokens.
        std::int32_t value = 0;
        if (ParseLeadingInt(token.CStr(), value))
            numbers.push_back(value);
    }
}
