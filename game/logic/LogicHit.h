#pragma once

#include <cstdint>

class LogicGroup;
class LogicNode;
struct LogicCommand;

// What a click of the editor at a graph position met, and what the editor
// does about it.
struct LogicHit
{
    // A flag was toggled or a command added on the spot.
    static constexpr std::int32_t kDone = 0;
    static constexpr std::int32_t kNodeBody = 1;
    static constexpr std::int32_t kLinkHandle = 2;
    static constexpr std::int32_t kGroupInside = 3;
    static constexpr std::int32_t kActionLine = 4;
    static constexpr std::int32_t kActionParam = 5;
    static constexpr std::int32_t kConditionLine = 6;
    static constexpr std::int32_t kConditionParam = 7;
    static constexpr std::int32_t kGroupCorner = 8;
    static constexpr std::int32_t kGroupName = 11;
    static constexpr std::int32_t kNodeTitle = 12;
    static constexpr std::int32_t kActionDelay = 13;
    static constexpr std::int32_t kNothing = 14;

    std::int32_t code = kNothing;
    LogicNode* node = nullptr;
    LogicGroup* group = nullptr;
    LogicCommand* condition = nullptr;
    LogicCommand* action = nullptr;
    std::int32_t param = 0;
};
