#pragma once

#include "core/DataRecord.h"
#include "core/ValueType.h"

#include <cstdint>

// The start of an element being read. To receive the element's data block,
// set buffer to at least dataLength bytes before the reader moves on; or,
// where the reader lends blocks of the type (DataReader::LendsBlock), set
// lend to borrow the block where it lies, with no copy.
struct DataElementInfo : DataRecord
{
    using DataRecord::DataRecord;

    bool hasData = false;
    std::uint32_t dataLength = 0;
    // Unknown for raw bytes.
    ValueType dataType = ValueType::Unknown;
    void* buffer = nullptr;
    bool lend = false;
};
