#pragma once

#include "core/String.h"

#include <array>
#include <cstdint>
#include <optional>

// What the logic editor knows of one condition or action type: its name, its
// menu group and its parameters. Parameter k describes param_int[k] or
// param_float[k] of a command of that type.
struct LogicDefinition
{
    static constexpr std::int32_t kMaxParams = 8;

    struct Parameter
    {
        // pType values; any other kind can be neither shown nor edited.
        static constexpr std::int32_t kInteger = 1;
        static constexpr std::int32_t kFloat = 2;

        std::optional<String> PName;
        std::int32_t pType = 0;
        // The ListID of the parameter's choices; 0 or less for none.
        std::int32_t pList = 0;
    };

    std::int32_t ID = 0;
    std::optional<String> Name;
    // The menu group; 0 or less for none.
    std::int32_t group = 0;
    // Never more than the slots below.
    std::int32_t ParamCount = 0;
    std::array<Parameter, kMaxParams> params;
};
