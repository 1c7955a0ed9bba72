#pragma once

#include "core/DataRecord.h"
#include "core/String.h"

#include <cstdint>

// The header of a document being read.
struct DataDocumentInfo : DataRecord
{
    using DataRecord::DataRecord;

    // Four characters.
    String kind;
    String author;
    String lastModified;
    std::uint32_t version = 0;
    std::uint32_t format = 0;
    std::uint32_t engine = 0;
    std::uint64_t certificate = 0;
    // Writers leave it zero.
    std::uint8_t hash[8] = {};
};
