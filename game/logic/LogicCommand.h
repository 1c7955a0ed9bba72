#pragma once

#include <cstdint>

class DataElement;

// One condition, action or pending action of a logic node. Actions of types
// 1 to 3 name a node by the ID in param_int[0].
struct LogicCommand
{
    static constexpr int kParamCount = 8;

    // IDs are any 32-bit values; moving them by an offset wraps.
    static std::int32_t ShiftId(std::int32_t id, std::int32_t offset)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(id) + static_cast<std::uint32_t>(offset));
    }

    // True for the action types that name a node.
    bool NamesNode() const { return type >= 1 && type <= 3; }

    // The text form: the command as attributes of the element. Reading moves
    // a named node's ID up by a positive idOffset.
    void WriteText(DataElement& element) const;
    void ReadText(const DataElement& element, std::int32_t idOffset);

    // The editor shows the parameters while it is set.
    std::uint8_t exp = 1;
    std::int32_t type = 0;
    // An action's delay after its node fired; a pending action's time left.
    float time = 0.0f;
    std::int32_t param_int[kParamCount] = {};
    float param_float[kParamCount] = {};
};
