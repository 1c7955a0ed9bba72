#pragma once

#include "core/String.h"
#include "script/Expression.h"

#include <cstdint>
#include <memory>
#include <optional>

class StateNode;
class StateTrigger;

// Decides when a link is followed: it fires when its formula's value is at
// least 1 in magnitude. Links with a higher priority are tried first.
class StateTransition
{
public:
    StateTransition(StateNode* source, StateNode* destination, std::int32_t priority = 0);
    virtual ~StateTransition();
    StateTransition(const StateTransition&) = delete;
    StateTransition& operator=(const StateTransition&) = delete;

    // Null or "" changes nothing. A text that compiles is kept by the
    // template (when it keeps texts), and the source state records which
    // slot variables and trigger letters it reads; on an error the error
    // slot tells why.
    void SetExpression(const char* text);
    // Stores the priority and re-sorts the source state's links.
    void SetPriority(std::int32_t priority);
    std::int32_t GetPriority() const { return priority_; }
    StateNode* GetSource() const { return source_; }
    StateNode* GetDestination() const { return destination_; }
    const Expression& GetExpression() const { return expression_; }

    float Update(float timeStep) { return expression_.Evaluate(timeStep); }
    bool HasFired() const;
    // Resets each trigger and the value.
    void ResetTriggers();

    // Declares a trigger of the kind in slot 0 or 1, replacing what the slot
    // held. The manual, event, time-based and state kinds have no object
    // here: they are declared and null is returned. Every other kind gets a
    // base trigger. Null, with nothing changed, for a slot past 1.
    StateTrigger* AddTrigger(std::uint32_t slot, std::int32_t kind);
    // Puts a trigger of a kind with behaviour of its own into slot 0 or 1,
    // replacing what the slot held; false, with nothing changed, for another
    // slot or null.
    bool SetTrigger(std::uint32_t slot, std::unique_ptr<StateTrigger> trigger);
    StateTrigger* GetTrigger(std::uint32_t slot) const { return expression_.GetTrigger(slot); }
    void RemoveTrigger(std::uint32_t slot) { expression_.RemoveTrigger(slot); }
    std::uint32_t GetTriggerCount() const { return expression_.GetTriggerCount(); }

    // The kept formula text with each letter "A" and "B" replaced by the
    // description of the trigger in its slot; nothing when the template keeps
    // no texts.
    std::optional<String> DescribeExpression(const char* a, const char* b) const;

private:
    StateNode* source_;
    StateNode* destination_;
    std::int32_t priority_;
    Expression expression_;
};
