/*
 * Maps data type and group numbers to names by table position.
 */
#include "script/PropertyTypes.h"

#include "script/NameAtIndex.h"

#include <iterator>

namespace
{
    // The position is the enum value, so entry 4 has to stay "PDT_VECTOR".
    constexpr const char* kDataTypeNames[] = {"PDT_UNKNOWN", "PDT_INTEGER", "PDT_FLOAT",
                                              "PDT_STRING",  "PDT_VECTOR",  "PDT_MATRIX"};
    constexpr const char* kGroupNames[] = {"PG_COMMON", "PG_READONLY", "PG_SERIALIZABLE",
                                           "PG_TEMP",   "PG_LOCAL",    "PG_GLOBAL"};
}

// PDT_MATRIX is 5, so six names are required; two swapped names would still compile.
static_assert(std::size(kDataTypeNames) == PDT_MATRIX + 1);
static_assert(std::size(kGroupNames) == PG_GLOBAL + 1);

const char* PropertyDataTypeName(std::int32_t type)
{
    return NameAtIndex(kDataTypeNames, type);
}

const char* PropertyGroupName(std::int32_t group)
{
    return NameAtIndex(kGroupNames, group);
}
