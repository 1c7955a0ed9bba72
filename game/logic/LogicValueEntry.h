#pragma once

#include "core/String.h"

#include <cstdint>
#include <optional>

// One choice of a parameter's value list: the stored value and what the
// editor shows for it.
struct LogicValueEntry
{
    std::int32_t Value = 0;
    std::int32_t Group = 0;
    std::optional<String> GroupName;
    std::optional<String> Text;
};
