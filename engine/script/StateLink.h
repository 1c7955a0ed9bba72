#pragma once

#include "script/StateTransition.h"

#include <memory>

class StateNode;

// A directed link from a state to its destination, with the transition that
// decides when to follow it.
struct StateLink
{
    StateNode* destination = nullptr;
    std::unique_ptr<StateTransition> transition;
};
