#pragma once

#include <cstdint>

// One condition, action or pending action of a logic node. Actions of types
// 1 to 3 name a node by the ID in param_int[0].
struct LogicCommand
{
    static constexpr int kParamCount = 8;

    // True for the action types that name a node.
    bool NamesNode() const { return type >= 1 && type <= 3; }

    // The editor shows the parameters while it is set.
    std::uint8_t exp = 1;
    std::int32_t type = 0;
    // An action's delay after its node fired; a pending action's time left.
    float time = 0.0f;
    std::int32_t param_int[kParamCount] = {};
    float param_float[kParamCount] = {};
};
