#pragma once

#include "core/String.h"

#include <cstdint>

enum SearchType : std::int32_t
{
    ST_ANY = 0,
    ST_FILE = 1,
    ST_DIRECTORY = 2,
};

enum SearchRecursion : std::int32_t
{
    SO_FLAT = 0,
    SO_RECURSIVE = 1,
};

enum SearchOrder : std::int32_t
{
    SO_ANY = 0,
    SO_DESCENDING = 1,
    SO_ASCENDING = 2,
};

enum SearchSortKey : std::int32_t
{
    SB_TYPE = 0,
    SB_SIZE = 1,
    SB_MODIFICATION_TIME = 2,
    SB_ACCESS_TIME = 3,
    SB_CREATION_TIME = 4,
    SB_PATH = 5,
};

// What ResourceManager::FindFiles looks for: the entries of a folder (and
// of its sub-folders) whose names match a regular expression.
struct FileQuery
{
    String path;    // not empty, not ending in '.'
    String pattern; // empty: every name
    std::int32_t type = ST_ANY;
    std::int32_t recursion = SO_FLAT;
    std::int32_t order = SO_ANY;
    std::int32_t sortKey = SB_PATH;
};

// "ST_ANY" and so on, for diagnostics; "?" outside the tables.
const char* SearchTypeName(std::int32_t type);
const char* SearchRecursionName(std::int32_t recursion);
const char* SearchOrderName(std::int32_t order);
const char* SearchSortKeyName(std::int32_t key);
