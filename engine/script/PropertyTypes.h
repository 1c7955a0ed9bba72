#pragma once

#include <cstdint>

// What a property holds. The fixed-size kinds live in the property value
// pools; a text is a heap copy of the property's own.
enum PropertyDataType : std::int32_t
{
    PDT_UNKNOWN = 0,
    PDT_INTEGER = 1,
    PDT_FLOAT = 2,
    PDT_STRING = 3,
    PDT_VECTOR = 4,
    PDT_MATRIX = 5,
};

// The group a property is filed under; stored and saved, never acted on.
enum PropertyGroup : std::int32_t
{
    PG_COMMON = 0,
    PG_READONLY = 1,
    PG_SERIALIZABLE = 2,
    PG_TEMP = 3,
    PG_LOCAL = 4,
    PG_GLOBAL = 5,
};

// "PDT_UNKNOWN" .. "PDT_MATRIX" and "PG_COMMON" .. "PG_GLOBAL"; null for a
// value outside the table.
const char* PropertyDataTypeName(std::int32_t type);
const char* PropertyGroupName(std::int32_t group);
