#include "script/PropertyTypes.h"

#include <iterator>

namespace
{
    constexpr const char* kDataTypeNames[] = {"PDT_UNKNOWN", "PDT_INTEGER", "PDT_FLOAT",
                                              "PDT_STRING",  "PDT_VECTOR",  "PDT_MATRIX"};
    constexpr const char* kGroupNames[] = {"PG_COMMON", "PG_READONLY", "PG_SERIALIZABLE",
                                           "PG_TEMP",   "PG_LOCAL",    "PG_GLOBAL"};

    template <std::size_t Count>
    const char* NameIn(const char* const (&names)[Count], std::int32_t value)
    {
        return value >= 0 && static_cast<std::size_t>(value) < Count ? names[value] : nullptr;
    }
}

static_assert(std::size(kDataTypeNames) == PDT_MATRIX + 1);
static_assert(std::size(kGroupNames) == PG_GLOBAL + 1);

const char* PropertyDataTypeName(std::int32_t type)
{
    return NameIn(kDataTypeNames, type);
}

const char* PropertyGroupName(std::int32_t group)
{
    return NameIn(kGroupNames, group);
}
