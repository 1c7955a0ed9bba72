/*
 * Owns a list of states in the order they were added and finds them by index, id, text id or name.
 * The searches lend out pointers that end with the state itself. RemoveState and DeleteState both
 * locate a state by its address through Find and differ in whether it survives.
 */
#include "script/StateGroup.h"

#include "script/StateNode.h"

#include <algorithm>
#include <cstring>

namespace
{
    template <typename Get>
    StateNode* FindByText(const std::vector<std::unique_ptr<StateNode>>& states, const char* text, Get get)
    {
        if (!text || !*text)
            return nullptr;
        for (const auto& state : states)
        {
            // get is a pointer to a member function, so one loop serves both text ids and names;
            // the first match wins among duplicates.
            if (std::strcmp((state.get()->*get)(), text) == 0)
                return state.get();
        }
        return nullptr;
    }
}

StateGroup::StateGroup(std::int32_t id, const char* textId, const char* name) : label_(id, textId, name) {}

StateGroup::~StateGroup() = default;

StateNode* StateGroup::GetState(std::uint32_t index) const
{
    return index < states_.size() ? states_[index].get() : nullptr;
}

StateNode* StateGroup::FindStateById(std::int32_t id) const
{
    const auto found =
        std::find_if(states_.begin(), states_.end(), [id](const auto& state) { return state->GetId() == id; });
    return found != states_.end() ? found->get() : nullptr;
}

StateNode* StateGroup::FindStateByTextId(const char* textId) const
{
    return FindByText(states_, textId, &StateNode::GetTextId);
}

StateNode* StateGroup::FindStateByName(const char* name) const
{
    return FindByText(states_, name, &StateNode::GetName);
}

void StateGroup::AddState(std::unique_ptr<StateNode> state)
{
    // Keeping null out lets the searches and ResetTriggers dereference the entries unchecked.
    if (state)
        states_.push_back(std::move(state));
}

bool StateGroup::RemoveState(StateNode* state)
{
    const auto found = Find(state);
    if (found == states_.end())
        return false;
    // Must come before the erase, which would otherwise delete the state; from here the caller
    // owns it.
    static_cast<void>(found->release());
    states_.erase(found);
    return true;
}

bool StateGroup::DeleteState(StateNode* state)
{
    const auto found = Find(state);
    if (found == states_.end())
        return false;
    // Erasing the unique_ptr deletes the state, so the caller's pointer is dead afterwards.
    states_.erase(found);
    return true;
}

void StateGroup::ResetTriggers()
{
    for (const auto& state : states_)
        state->ResetTriggers();
}

std::vector<std::unique_ptr<StateNode>>::iterator StateGroup::Find(const StateNode* state)
{
    if (!state)
        return states_.end();
    return std::find_if(states_.begin(), states_.end(), [state](const auto& held) { return held.get() == state; });
}
