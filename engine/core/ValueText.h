#pragma once

#include "core/ValueType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Room for the text of any value but ENM and STR, tag included: sixteen
// floats of the largest magnitude take 772 characters.
constexpr std::int32_t kValueTextCapacity = 800;

// How floats are written: with six decimals, as the engine's documents have
// always been written, or with the fewest digits that read back to the same
// bits, for texts that must give the value back exactly.
enum class FloatText
{
    kSixDecimals,
    kRoundTrip,
};

// Writes the value's text and its NUL into the buffer, as "TAG: value" when
// tagged; numbers are written as in the "C" locale, floats (FLT, VEC, MAT and
// the halves as floats) in the form asked for. The value is read from
// ValueTypeSize(type) bytes (a BOL is a 32-bit word, non-zero for true); for
// ENM and STR it is the NUL-terminated text itself. False for a null value or
// buffer, a type outside CHR..GID, a buffer below the type's minimum length,
// or a text that does not fit (then the buffer holds an empty text).
bool FormatValue(const void* value, ValueType type, char* buffer, std::int32_t bufferLength, bool tagged,
                 FloatText floats = FloatText::kSixDecimals);

// Parses the value's text (a leading tag word is skipped when tagged) into
// ValueTypeSize(type) bytes at result; a BOL becomes a 32-bit 0 or 1. The
// result starts as 0, or as the identity for MAT, so numbers missing from the
// text keep those values; scanning stops at the first number that does not
// scan. An integer beyond its type's range (too many digits, a minus for an
// unsigned type) reads as the type's nearest limit, never wrapped round, and
// clears *fits, which is set otherwise; a caller that keeps such a value
// says so. The text ends at its length or its first NUL. ENM and STR write
// nothing: their text is the caller's to take. False for a null text or
// result, a length of 0 or less, or a type outside CHR..GID.
bool ParseValue(const char* text, std::int32_t length, void* result, ValueType type, bool tagged, bool* fits = nullptr);

// A value's text as a message quotes it, in double quotes; a text longer
// than kQuotedValueLength is cut there and its length given, as in
// "U32: 1234567890..." (1005 characters).
constexpr std::size_t kQuotedValueLength = 40;
std::string QuotedValueText(std::string_view text);

// The integers a type holds, as "0 to 255" (each half of a GID "0 to
// 18446744073709551615"); empty for the other types.
std::string ValueRangeText(ValueType type);

// The type whose tag starts the text, as in "U32: 7": the text must be at
// least 5 characters and begin with three tag characters and a ':'. Unknown
// (0) otherwise.
ValueType ParseValueTypeTag(const char* text);
// The same on a text of the given length, which ends early at a NUL.
ValueType ParseValueTypeTag(const char* text, std::uint32_t length);
