#pragma once

#include "core/FormatArgument.h"

#include <cstdint>

// An integer of one of ten kinds, printed in decimal whatever the locale.
class FormatArgumentInt : public FormatArgument
{
public:
    enum Kind : std::int32_t
    {
        kInt8 = 0,
        kUInt8 = 1,
        kInt16 = 2,
        kUInt16 = 3,
        kInt32 = 4,
        kUInt32 = 5,
        kInt64 = 6,
        kUInt64 = 7,
        // 32-bit on every platform the files were written on.
        kLong = 8,
        kULong = 9,
    };

    // The value holds the integer sign- or zero-extended; it is cut to the
    // kind's width when printed. Any other kind prints as an empty text.
    FormatArgumentInt(std::int32_t kind, std::int64_t value) : kind_(kind), value_(value) {}

    FormatArgument* Clone() const override;
    void ToString(String& result, const String& format) const override;
    void ToWString(WString& result, const String& format) const override;

private:
    std::int32_t kind_;
    std::int64_t value_;
};
