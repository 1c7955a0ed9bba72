#pragma once

#include <cstdint>

// UTF-8 <-> UTF-16 conversion, one-sequence decoding and line counting.
// Ill-formed input never fails a conversion: each ill-formed run becomes one
// replacement code point and is counted.

constexpr std::uint32_t kReplacementCodePoint = 0xFFFD;

constexpr bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The cursor points just past the lead byte and ends after what was consumed.
// Returns the code point, or -1 for an ill-formed sequence (the whole consumed
// run stands for one replacement).
std::int32_t Utf8DecodeChar(const std::uint8_t*& cursor, const std::uint8_t* end, std::uint8_t lead);

// Both converters: false (nothing written) for a null source with a length, a
// null destination with a capacity, or a replacement that is no scalar value.
// The out length is what the whole conversion needs, even when the output was
// cut; a terminator follows the text only when the needed length is below the
// capacity.
bool Utf8ToUtf16(char16_t* destination, std::uint32_t capacity, std::uint32_t* outLength, const char* source,
                 std::uint32_t sourceLength, std::int32_t replacement, std::uint32_t* replacementCount);
bool Utf16ToUtf8(char* destination, std::uint32_t capacity, std::uint32_t* outLength, const char16_t* source,
                 std::uint32_t sourceLength, std::int32_t replacement, std::uint32_t* replacementCount);

std::uint32_t Utf16Length(const char16_t* text);

// Code point at index; a surrogate is paired only with a partner of the right
// kind inside start .. length, otherwise it stands for itself.
std::uint32_t Utf16CodePointAtChecked(const char16_t* units, std::uint32_t start, std::uint32_t index,
                                      std::uint32_t length);
// The same over the whole text 0 .. length: the partner of a surrogate is
// never read outside the text.
std::uint32_t Utf16CodePointAt(const char16_t* units, std::uint32_t index, std::uint32_t length);

bool IsLineBreak(std::uint32_t codePoint);

// count -1: the text ends at its terminator. CR LF counts as one break.
std::uint32_t CountTextLines(const char16_t* units, std::int32_t count);
std::uint32_t CountLines(const char* text, std::int32_t count);

// The UTF-16 units of a code point (1 or 2); 0 for a value above U+10FFFF.
std::uint32_t EncodeUtf16(std::uint32_t codePoint, char16_t* out);
