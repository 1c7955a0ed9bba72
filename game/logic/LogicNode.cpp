#include "game/logic/LogicNode.h"

void LogicNode::CopyCommands(const LogicNode& other)
{
    conditions = other.conditions;
    actions = other.actions;
}
