#pragma once

#include <cstddef>
#include <cstdint>

// Reads numbers from text the way the C library's scanf conversions do in
// the "C" locale, whatever the process locale is, and never past the given
// length or a NUL. Each conversion skips leading white space and returns
// false, consuming nothing further, when no number starts there.
class TextScanner
{
public:
    // An integer's text as sign and magnitude, for readers that hold it to
    // a range of their own rather than have it saturate or wrap.
    struct Integer
    {
        bool negative = false;
        std::uint64_t magnitude = 0;
        // The digits went past 64 bits; magnitude is then meaningless.
        bool overflow = false;
    };

    TextScanner(const char* text, std::size_t length);

    // "%*s": one word of non-blank characters.
    bool SkipWord();
    // "%i" / "%lli": decimal, "0x" hexadecimal or "0" octal, optionally
    // signed; out-of-range values saturate.
    bool ScanSigned(std::int64_t& value);
    // "%d" / "%lld": decimal only, optionally signed; out-of-range values
    // saturate.
    bool ScanDecimal(std::int64_t& value);
    // "%u" / "%llu": decimal, optionally signed (a minus negates modulo
    // 2^64); out-of-range values saturate.
    bool ScanUnsigned(std::uint64_t& value);
    // The same forms as ScanSigned (detectBase) or ScanDecimal, unclamped.
    bool ScanInteger(bool detectBase, Integer& integer);
    // "%f": decimal with optional exponent, "inf" or "nan"; magnitudes beyond
    // the float range give infinity, those below it zero.
    bool ScanFloat(float& value);
    // A literal character, without skipping white space.
    bool Expect(char expected);
    // Where the next conversion starts.
    const char* Cursor() const { return cursor_; }

private:
    void SkipWhitespace();
    // An optional sign and digits (with a "0x" or "0" base prefix when
    // detectBase); false, consuming nothing, when there is no digit.
    bool ScanInteger(bool detectBase, bool& negative, std::uint64_t& magnitude, bool& overflow);
    bool ScanSignedInteger(bool detectBase, std::int64_t& value);
    // Digits of the base from the cursor on; false when there is none.
    bool ScanDigits(unsigned base, std::uint64_t& magnitude, bool& overflow);
    bool AtEnd() const { return cursor_ == end_; }

    const char* cursor_;
    const char* end_;
};
