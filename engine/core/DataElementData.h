#pragma once

#include "core/DataRecord.h"
#include "core/ValueType.h"

#include <cstdint>

// The data block of the last element, delivered into the caller's buffer.
struct DataElementData : DataRecord
{
    using DataRecord::DataRecord;

    std::uint32_t byteCount = 0;
    std::uint32_t byteLength = 0;
    ValueType dataType = ValueType::Unknown;
    void* data = nullptr;
};
