#pragma once

#include "core/ObjectLabel.h"
#include "script/ExpressionParser.h"
#include "script/StateSignature.h"

#include <cstdint>
#include <memory>
#include <vector>

class StateGroup;
class StateMachineTemplate;
struct StateLink;

enum StateNodeType : std::int32_t
{
    SNT_PREDEFINED = 0,
    SNT_START = 1,
    SNT_INTERRUPT = 2,
    SNT_FLAG = 3,
};

// One state of a template with its outgoing links, kept in descending
// priority of their transitions.
class StateNode
{
public:
    StateNode(StateMachineTemplate* owner, StateGroup* group, std::int32_t id, const char* textId, const char* name);
    ~StateNode();
    StateNode(const StateNode&) = delete;
    StateNode& operator=(const StateNode&) = delete;

    std::int32_t GetId() const { return static_cast<std::int32_t>(label_.GetOwner()); }
    const char* GetTextId() const { return label_.GetName(); }
    const char* GetName() const { return label_.GetDescription(); }
    StateMachineTemplate* GetTemplate() const { return template_; }
    StateGroup* GetGroup() const { return group_; }
    // Null is ignored.
    void SetGroup(StateGroup* group);
    std::int32_t GetType() const { return type_; }
    void SetType(std::int32_t type) { type_ = type; }
    // For a flag state, its integer part is the flag group.
    float GetValue() const { return value_; }
    void SetValue(float value) { value_ = value; }
    // Bit i: a transition reads slot variable i.
    std::uint64_t GetSlotMask() const { return slotMask_; }
    // Bit 0: a transition reads "A"; bit 1: "B".
    std::uint64_t GetTriggerVariableMask() const { return triggerVariableMask_; }

    // A new link with a transition of priority 0 and no formula, appended
    // without re-sorting; false for null, this state or a destination
    // already linked.
    bool AddLink(StateNode* destination);
    bool HasLinkTo(const StateNode* destination) const { return FindLink(destination) != nullptr; }
    StateLink* FindLink(const StateNode* destination) const;
    bool RemoveLink(const StateNode* destination);
    std::uint32_t GetLinkCount() const { return static_cast<std::uint32_t>(links_.size()); }
    StateLink* GetLink(std::uint32_t index) const;
    // Stable: equal priorities keep their order.
    void SortLinks();

    void RecordUsedVariables(const std::vector<std::uint32_t>& slotIndexes,
                             const std::vector<ExpressionVariable>& variables);
    void ResetTriggers();

    // The destination of the first link, in priority order, whose transition
    // fires; null when none does. "rnd" is drawn anew first. With a step of
    // at least 0, a link is tried only when the template's current instance
    // has a listener that allows it, and the fired transition's triggers are
    // reset; a negative step (a peek) tries every link and resets nothing.
    StateNode* EvaluateTransitions(float timeStep);
    // Appends, for each link whose triggers add state, the two state ids and
    // the triggers' data.
    void CollectSignature(StateSignature& signature) const;
    // How many triggers of the link that the signature names after its first
    // two entries accept their data; 0 when no link is named.
    std::uint32_t MatchSignature(const StateSignature& signature) const;

private:
    ObjectLabel label_;
    std::vector<std::unique_ptr<StateLink>> links_;
    StateGroup* group_;
    StateMachineTemplate* template_;
    std::int32_t type_ = SNT_PREDEFINED;
    float value_ = 0.0f;
    std::uint64_t slotMask_ = 0;
    std::uint64_t triggerVariableMask_ = 0;
};
