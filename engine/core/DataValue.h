#pragma once

#include "core/DataRecord.h"
#include "core/TypedValue.h"

#include <cstdint>

// An attribute being read. With text values requested the string value
// also holds the tagged text of a number.
class DataValue : public DataRecord, public TypedValue
{
public:
    static constexpr std::uint8_t kBeforeFirstAttribute = 255;

    using DataRecord::DataRecord;

    // kBeforeFirstAttribute right after an element start, then 0, 1, 2 ...
    std::uint8_t attributeIndex = kBeforeFirstAttribute;
    // False when the text form held a number beyond the value's type, which
    // then reads as the type's nearest limit: a reader that keeps it says so.
    bool fitsType = true;
};
