#pragma once

#include "core/DataRecord.h"
#include "core/ValueType.h"

#include <cstdint>

// The data block of the last element, delivered into the caller's buffer,
// or lent where it lies in the reader's memory.
struct DataElementData : DataRecord
{
    using DataRecord::DataRecord;

    std::uint32_t byteCount = 0;
    std::uint32_t byteLength = 0;
    ValueType dataType = ValueType::Unknown;
    void* data = nullptr;
    // A lent block (data is then null), valid while the reader's memory is,
    // in stored order: the bytes of each reversedUnit-byte unit reversed.
    const void* lent = nullptr;
    std::uint32_t reversedUnit = 1;
};
