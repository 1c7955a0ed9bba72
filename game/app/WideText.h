#pragma once

#include "core/String.h"
#include "core/WString.h"

#include <cstdint>
#include <vector>

// Searching, cutting, replacing and splitting of the game's texts, on top of
// what WString offers. Positions and counts are in UTF-16 code units, -1
// meaning "not found".
namespace WideText
{
    // Index of the first unit equal to unit, or -1.
    std::int32_t IndexOf(const WString& text, char16_t unit);
    // Index of the first exact occurrence of pattern, or -1 when the text is
    // empty or shorter than the pattern or it does not occur; an empty
    // pattern in a non-empty text is found at 0.
    std::int32_t Find(const WString& text, const WString& pattern);
    void Append(WString& text, const WString& other);
    // count units from start, or the rest with count -1; clipped to the
    // text, so a start at or past the end gives an empty text.
    WString Substring(const WString& text, std::int32_t start, std::int32_t count);
    // Replaces every occurrence, searching on behind each inserted
    // replacement so a replacement that holds the pattern is not replaced
    // again. An empty pattern changes nothing. Returns the replacements made.
    std::uint32_t ReplaceAll(WString& text, const WString& pattern, const WString& replacement);
    // The same with narrow texts, each byte one unit; null counts as empty.
    std::uint32_t ReplaceAllAscii(WString& text, const char* pattern, const char* replacement);
}

void WStringConcat(WString& result, const WString& a, const WString& b);
void WStringConcat(WString& result, const WString& a, const WString& b, const WString& c);
// a followed by the value printed with the printf format (which must take
// exactly what the function passes: a double, an int or two ints); each
// byte of the printed text becomes one unit.
void WStringConcatFloat(WString& result, const WString& a, const char* format, float value);
void WStringConcatInt(WString& result, const WString& a, const char* format, std::int32_t value);
void WStringConcatInts(WString& result, const WString& a, const char* format, std::int32_t first,
                       std::int32_t second);

// The list becomes the maximal runs of the text free of delimiter bytes, in
// order; empty runs give nothing.
void SplitText(const String& text, std::vector<String>& tokens, const char* delimiters);
// The same for UTF-16 texts and delimiter units.
void SplitWideText(const WString& text, std::vector<WString>& tokens, const WString& delimiters);
// The decimal number (optional sign) that starts the text, held within 32
// bits; false when none starts it.
bool ParseLeadingInt(const char* text, std::int32_t& value);
// The list becomes the numbers that start the tokens of SplitText (decimal,
// optional sign); tokens that start otherwise are skipped.
void ParseIntList(const String& text, std::vector<std::int32_t>& numbers, const char* delimiters);
