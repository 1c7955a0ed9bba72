#pragma once

#include "core/DataRecord.h"
#include "core/ValueType.h"

#include <cstdint>

// The start of an element being read. To receive the element's data block,
// set buffer to at least dataLength bytes before the reader moves on.
struct DataElementInfo : DataRecord
{
    using DataRecord::DataRecord;

    bool hasData = false;
    std::uint32_t dataLength = 0;
    // Unknown for raw bytes.
    ValueType dataType = ValueType::Unknown;
    void* buffer = nullptr;
};
