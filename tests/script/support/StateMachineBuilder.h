#pragma once

#include "script/StateNode.h"

#include <cstdint>

class StateMachineTemplate;
class StateTransition;

// Builds templates by hand, as the template reader would: states go into the
// template's own state list.
namespace StateMachineBuilder
{
    StateNode* AddState(StateMachineTemplate& machine, std::int32_t id, const char* textId,
                        std::int32_t type = SNT_PREDEFINED, float value = 0.0f);
    // The link's transition; null when the link is refused.
    StateTransition* Link(StateNode& from, StateNode& to, std::int32_t priority = 0);
}
