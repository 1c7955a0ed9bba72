/*
 * Gives the search enums' values their names for diagnostics, each from a table indexed by the
 * value, so a table must follow its enum's order.
 */
#include "vfs/FileQuery.h"

#include <cstddef>

namespace
{
    // N comes from the table itself, so a longer table needs no new bound. With three names, 2
    // gives the last and 3 gives "?"; negatives are refused before the cast.
    template <std::size_t N>
    const char* NameIn(const char* const (&names)[N], std::int32_t value)
    {
        return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "?";
    }
}

const char* SearchTypeName(std::int32_t type)
{
    static const char* const kNames[] = {"ST_ANY", "ST_FILE", "ST_DIRECTORY"};
    return NameIn(kNames, type);
}

const char* SearchRecursionName(std::int32_t recursion)
{
    static const char* const kNames[] = {"SO_FLAT", "SO_RECURSIVE"};
    return NameIn(kNames, recursion);
}

const char* SearchOrderName(std::int32_t order)
{
    static const char* const kNames[] = {"SO_ANY", "SO_DESCENDING", "SO_ASCENDING"};
    return NameIn(kNames, order);
}

const char* SearchSortKeyName(std::int32_t key)
{
    static const char* const kNames[] = {"SB_TYPE", "SB_SIZE", "SB_MODIFICATION_TIME", "SB_ACCESS_TIME",
                                         "SB_CREATION_TIME", "SB_PATH"};
    return NameIn(kNames, key);
}
