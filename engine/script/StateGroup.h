#pragma once

#include "core/ObjectLabel.h"

#include <cstdint>
#include <memory>
#include <vector>

class StateNode;

// A named group of states of a state machine template. The states in its
// own list (those made by an editor or a definitions file) belong to it.
class StateGroup
{
public:
    StateGroup(std::int32_t id, const char* textId, const char* name);
    virtual ~StateGroup();
    StateGroup(const StateGroup&) = delete;
    StateGroup& operator=(const StateGroup&) = delete;

    std::int32_t GetId() const { return static_cast<std::int32_t>(label_.GetOwner()); }
    const char* GetTextId() const { return label_.GetName(); }
    const char* GetName() const { return label_.GetDescription(); }

    // Null past the end.
    StateNode* GetState(std::uint32_t index) const;
    std::uint32_t GetStateCount() const { return static_cast<std::uint32_t>(states_.size()); }
    StateNode* FindStateById(std::int32_t id) const;
    // Exact comparison; null or "" finds nothing.
    StateNode* FindStateByTextId(const char* textId) const;
    StateNode* FindStateByName(const char* name) const;

    // Takes the state; null is ignored.
    void AddState(std::unique_ptr<StateNode> state);
    // Gives the state up without deleting it; false for null or a state not here.
    bool RemoveState(StateNode* state);
    bool DeleteState(StateNode* state);
    void ResetTriggers();

private:
    std::vector<std::unique_ptr<StateNode>>::iterator Find(const StateNode* state);

    ObjectLabel label_;
    std::vector<std::unique_ptr<StateNode>> states_;
};
