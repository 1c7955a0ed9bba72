#pragma once

#include "game/logic/LogicValueEntry.h"

#include <cstdint>
#include <vector>

// A named list of choices for parameters. The list with ListID 0 names the
// menu groups of the definitions by position.
struct LogicValueList
{
    explicit LogicValueList(std::int32_t listId) : ListID(listId) {}

    std::int32_t ListID;
    std::vector<LogicValueEntry> entries;
};
