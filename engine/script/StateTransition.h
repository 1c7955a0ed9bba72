#pragma once

#include "script/Expression.h"

#include <cstdint>

class StateNode;

// Decides when a link is followed; links with a higher priority are tried
// first.
class StateTransition
{
public:
    StateTransition(StateNode* source, StateNode* destination, std::int32_t priority = 0);
    virtual ~StateTransition();
    StateTransition(const StateTransition&) = delete;
    StateTransition& operator=(const StateTransition&) = delete;

    // Stores the priority and re-sorts the source state's links.
    void SetPriority(std::int32_t priority);
    std::int32_t GetPriority() const { return priority_; }
    StateNode* GetSource() const { return source_; }
    StateNode* GetDestination() const { return destination_; }
    const Expression& GetExpression() const { return expression_; }

    void ResetTriggers();

private:
    StateNode* source_;
    StateNode* destination_;
    std::int32_t priority_;
    Expression expression_;
};
