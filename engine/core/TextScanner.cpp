/*
 * Scans numbers and words from a bounded text by moving one shared cursor. The integer scans all
 * go through the private ScanInteger, which handles blanks, sign and base prefix and leaves the
 * digits to ScanDigits; the callers then clamp or negate the magnitude. Floats are left to
 * std::from_chars, with extra handling for the plus sign and for values out of range.
 */
#include "core/TextScanner.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    bool IsCLocaleSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // The digit's value, or 36 for a character that is no digit in any base.
    unsigned DigitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return static_cast<unsigned>(c - '0');
        if (c >= 'a' && c <= 'z')
            return static_cast<unsigned>(c - 'a' + 10);
        if (c >= 'A' && c <= 'Z')
            return static_cast<unsigned>(c - 'A' + 10);
        return 36;
    }

    bool HasNegativeExponent(const char* begin, const char* end)
    {
        // Looks at the first 'e' only and needs a character after it, so a trailing 'e' is not
        // read past.
        for (const char* c = begin; c + 1 < end; ++c)
        {
            if (*c == 'e' || *c == 'E')
                return c[1] == '-';
        }
        return false;
    }
}

// The end is set at the first NUL or at length, whichever comes first. A null text gives a null
// cursor and end, so the scanner starts out at its end.
TextScanner::TextScanner(const char* text, std::size_t length)
    : cursor_(text), end_(text == nullptr ? text : text + strnlen(text, length))
{
}

void TextScanner::SkipWhitespace()
{
    while (!AtEnd() && IsCLocaleSpace(*cursor_))
        ++cursor_;
}

bool TextScanner::SkipWord()
{
    SkipWhitespace();
    if (AtEnd())
        return false;
    while (!AtEnd() && !IsCLocaleSpace(*cursor_))
        ++cursor_;
    return true;
}

bool TextScanner::Expect(char expected)
{
    if (AtEnd() || *cursor_ != expected)
        return false;
    ++cursor_;
    return true;
}

bool TextScanner::ScanDigits(unsigned base, std::uint64_t& magnitude, bool& overflow)
{
    const char* start = cursor_;
    magnitude = 0;
    overflow = false;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (; !AtEnd() && DigitValue(*cursor_) < base; ++cursor_)
    {
        const unsigned digit = DigitValue(*cursor_);
        // Tests whether the next step would pass 64 bits without computing it. With
        // 1844674407370955161 in base 10, a 5 still fits and gives the maximum, while a 6
        // overflows. The remaining digits are consumed all the same, so the cursor ends after the
        // number.
        if (magnitude > (kMax - digit) / base)
            overflow = true;
        else
            magnitude = magnitude * base + digit;
    }
    return cursor_ != start;
}

bool TextScanner::ScanInteger(bool detectBase, bool& negative, std::uint64_t& magnitude, bool& overflow)
{
    SkipWhitespace();
    const char* start = cursor_;
    negative = Expect('-');
    if (!negative)
        Expect('+');

    unsigned base = 10;
    if (detectBase && !AtEnd() && *cursor_ == '0')
    {
        base = 8;
        // The prefix counts only with a hexadecimal digit behind it. "0x" alone is read as octal 0
        // with the cursor left on the 'x', and "08" gives 0 and stops at the '8'.
        const bool hexPrefix = end_ - cursor_ > 2 && (cursor_[1] == 'x' || cursor_[1] == 'X') &&
                               DigitValue(cursor_[2]) < 16;
        if (hexPrefix)
        {
            base = 16;
            cursor_ += 2;
        }
    }
    if (!ScanDigits(base, magnitude, overflow))
    {
        // Gives back the sign as well; the white space before it stays skipped.
        cursor_ = start;
        return false;
    }
    return true;
}

bool TextScanner::ScanInteger(bool detectBase, Integer& integer)
{
    return ScanInteger(detectBase, integer.negative, integer.magnitude, integer.overflow);
}

bool TextScanner::ScanSigned(std::int64_t& value)
{
    return ScanSignedInteger(true, value);
}

bool TextScanner::ScanDecimal(std::int64_t& value)
{
    return ScanSignedInteger(false, value);
}

bool TextScanner::ScanSignedInteger(bool detectBase, std::int64_t& value)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    if (!ScanInteger(detectBase, negative, magnitude, overflow))
        return false;
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
    // The negative side reaches one further, to 2^63. The negation is done unsigned because that
    // magnitude has no positive signed counterpart; a magnitude of 5 becomes 2^64 - 5, which
    // converts to -5.
    if (negative)
        value = overflow || magnitude > kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                                        : static_cast<std::int64_t>(0 - magnitude);
    else
        value = overflow || magnitude > kMaxPositive ? std::numeric_limits<std::int64_t>::max()
                                                     : static_cast<std::int64_t>(magnitude);
    return true;
}

bool TextScanner::ScanUnsigned(std::uint64_t& value)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    if (!ScanInteger(false, negative, magnitude, overflow))
        return false;
    // Overflow wins over the sign, so a huge negative number also gives the maximum. "-1" gives
    // 2^64 - 1.
    if (overflow)
        value = std::numeric_limits<std::uint64_t>::max();
    else
        value = negative ? 0 - magnitude : magnitude;
    return true;
}

bool TextScanner::ScanFloat(float& value)
{
    SkipWhitespace();
    const char* start = cursor_;
    // from_chars takes a minus but no plus.
    if (Expect('+') && !AtEnd() && *cursor_ == '-')
    {
        // Without this test "+-1" would be read as -1, since the plus is already consumed and
        // from_chars accepts the minus.
        cursor_ = start;
        return false;
    }

    float parsed = 0.0f;
    auto [next, error] = std::from_chars(cursor_, end_, parsed, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
    {
        // Beyond the float range: the wider type tells overflow from underflow,
        // and past its range too the exponent's sign does.
        long double wide = 0.0L;
        const bool wideFits = std::from_chars(cursor_, end_, wide, std::chars_format::general).ec == std::errc();
        // Values outside the float range lie far from 1 on either side, so 1 tells them apart:
        // 1e50 gives infinity and 1e-50 zero. If the wider type fails too, as with 1e-9999, the
        // negative exponent means zero.
        const bool huge = wideFits ? std::fabs(wide) >= 1.0L : !HasNegativeExponent(cursor_, next);
        const bool minus = *cursor_ == '-';
        parsed = huge ? std::numeric_limits<float>::infinity() : 0.0f;
        // Applied to zero as well, so "-1e-50" gives negative zero.
        parsed = minus ? -parsed : parsed;
    }
    else if (error != std::errc())
    {
        cursor_ = start;
        return false;
    }
    cursor_ = next;
    value = parsed;
    return true;
}
