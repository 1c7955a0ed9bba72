/*
 * Prints a stored 64-bit value as decimal text after cutting it to the width of its kind. The kind
 * picks a cast and one of two variables, signed or unsigned, and a single snprintf call then
 * writes the digits. The wide form converts the narrow result, so both show the same digits.
 */
#include "core/FormatArgumentInt.h"

#include "core/String.h"
#include "core/WString.h"

#include <cinttypes>
#include <cstdio>
#include <new>

FormatArgument* FormatArgumentInt::Clone() const
{
    return new (std::nothrow) FormatArgumentInt(*this);
}

void FormatArgumentInt::ToString(String& result, const String&) const
{
    // The value cut to the kind's width; 32-bit "long" kinds stay 32-bit here.
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    bool isSigned = true;
    switch (kind_)
    {
    // Kind kInt8 with the value 200 keeps the low byte 0xC8 and prints -56, while kUInt8 prints
    // 200.
    case kInt8: signedValue = static_cast<std::int8_t>(value_); break;
    case kInt16: signedValue = static_cast<std::int16_t>(value_); break;
    case kInt32:
    case kLong: signedValue = static_cast<std::int32_t>(value_); break;
    case kInt64: signedValue = value_; break;
    case kUInt8: isSigned = false; unsignedValue = static_cast<std::uint8_t>(value_); break;
    case kUInt16: isSigned = false; unsignedValue = static_cast<std::uint16_t>(value_); break;
    case kUInt32:
    case kULong: isSigned = false; unsignedValue = static_cast<std::uint32_t>(value_); break;
    case kUInt64: isSigned = false; unsignedValue = static_cast<std::uint64_t>(value_); break;
    default: result.Assign(nullptr, 0); return;
    }
    // Integer conversions never group digits, so the text is the same in every locale.
    char text[21];
    // The longest results have 20 characters, such as -9223372036854775808, and with the NUL they
    // fill the buffer exactly.
    const int length = isSigned ? std::snprintf(text, sizeof text, "%" PRId64, signedValue)
                                : std::snprintf(text, sizeof text, "%" PRIu64, unsignedValue);
    result.Assign(text, length > 0 ? static_cast<std::uint32_t>(length) : 0);
}

void FormatArgumentInt::ToWString(WString& result, const String& format) const
{
    String text;
    ToString(text, format);
    result = WString::FromAscii(text);
}
