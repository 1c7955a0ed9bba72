/*
 * Makes states and links for hand-built templates; the machine and the nodes own the results, and
 * callers get plain pointers.
 */
#include "support/StateMachineBuilder.h"

#include "script/StateLink.h"
#include "script/StateMachineTemplate.h"

#include <memory>

StateNode* StateMachineBuilder::AddState(StateMachineTemplate& machine, std::int32_t id, const char* textId,
                                         std::int32_t type, float value)
{
    auto state = std::make_unique<StateNode>(&machine, nullptr, id, textId, textId);
    state->SetType(type);
    state->SetValue(value);
    // Taken before the move, after which the unique_ptr is null.
    StateNode* made = state.get();
    machine.AddState(std::move(state));
    return made;
}

StateTransition* StateMachineBuilder::Link(StateNode& from, StateNode& to, std::int32_t priority)
{
    // A refused link, such as a second one to the same node, leaves the priority of the existing
    // link alone.
    if (!from.AddLink(&to))
        return nullptr;
    StateTransition* transition = from.FindLink(&to)->transition.get();
    transition->SetPriority(priority);
    return transition;
}
