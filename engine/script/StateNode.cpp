/*
 * Keeps a state's outgoing links and picks the one to follow. AddLink makes a link together with
 * its transition, SortLinks orders the links by priority, and EvaluateTransitions tries them in
 * the stored order, so a changed priority counts once the links are sorted again. CollectSignature
 * and MatchSignature carry trigger data to and from a flat list of integers and must visit the
 * trigger slots in the same order. RecordUsedVariables gathers in two masks which variables the
 * formulas of the state's transitions read.
 */
#include "script/StateNode.h"

#include "core/RuntimeRandom.h"
#include "script/StateGroup.h"
#include "script/StateLink.h"
#include "script/StateMachineInstance.h"
#include "script/StateMachineListener.h"
#include "script/StateMachineTemplate.h"
#include "script/StateTrigger.h"

#include <algorithm>

namespace
{
    constexpr std::size_t kReservedLinks = 5;
    constexpr std::uint64_t kReadsA = 1u << 0;
    constexpr std::uint64_t kReadsB = 1u << 1;
    constexpr float kRandomScale = 1.0f / static_cast<float>(RuntimeRandom::kMax);
    // Where a signature names a link: after the current and previous state ids.
    constexpr std::size_t kLinkEntry = 2;

    std::int32_t GroupIdOf(const StateNode& state)
    {
        // -1 stands for no group; the reader refuses negative group ids, so it cannot be mistaken
        // for a group read from a file.
        return state.GetGroup() ? state.GetGroup()->GetId() : -1;
    }
}

StateNode::StateNode(StateMachineTemplate* owner, StateGroup* group, std::int32_t id, const char* textId,
                     const char* name)
    : label_(id, textId, name), group_(group), template_(owner)
{
    links_.reserve(kReservedLinks);
}

// Defined here because the header only declares StateLink, and destroying the owned links needs
// the complete type.
StateNode::~StateNode() = default;

void StateNode::SetGroup(StateGroup* group)
{
    if (group)
        group_ = group;
}

bool StateNode::AddLink(StateNode* destination)
{
    // One link per destination is the rule that lets FindLink and RemoveLink name a link by its
    // destination alone.
    if (!destination || destination == this || HasLinkTo(destination))
        return false;
    auto link = std::make_unique<StateLink>();
    link->destination = destination;
    link->transition = std::make_unique<StateTransition>(this, destination);
    links_.push_back(std::move(link));
    return true;
}

StateLink* StateNode::FindLink(const StateNode* destination) const
{
    if (!destination || destination == this)
        return nullptr;
    for (const auto& link : links_)
    {
        if (link->destination == destination)
            return link.get();
    }
    return nullptr;
}

bool StateNode::RemoveLink(const StateNode* destination)
{
    const StateLink* link = FindLink(destination);
    if (!link)
        return false;
    links_.erase(std::find_if(links_.begin(), links_.end(), [link](const auto& held) { return held.get() == link; }));
    return true;
}

StateLink* StateNode::GetLink(std::uint32_t index) const
{
    return index < links_.size() ? links_[index].get() : nullptr;
}

void StateNode::SortLinks()
{
    // Priorities 0, 5, 5 become 5, 5, 0, with the two fives in their former order. The comparison
    // reads the transitions unchecked and so counts on each link having one, as AddLink provides.
    std::stable_sort(links_.begin(), links_.end(), [](const auto& left, const auto& right) {
        return left->transition->GetPriority() > right->transition->GetPriority();
    });
}

void StateNode::RecordUsedVariables(const std::vector<std::uint32_t>& slotIndexes,
                                    const std::vector<ExpressionVariable>& variables)
{
    for (const std::uint32_t slot : slotIndexes)
    {
        // Slots 0 and 3 set the mask to 9. The bound also keeps the shift in range, since shifting
        // a 64-bit value by 64 or more is undefined.
        if (slot < ExpressionParser::kSlotCount)
            slotMask_ |= std::uint64_t{1} << slot;
    }
    for (const ExpressionVariable variable : variables)
    {
        if (variable == ExpressionVariable::A)
            triggerVariableMask_ |= kReadsA;
        else if (variable == ExpressionVariable::B)
            triggerVariableMask_ |= kReadsB;
    }
}

void StateNode::ResetTriggers()
{
    for (const auto& link : links_)
        link->transition->ResetTriggers();
}

StateNode* StateNode::EvaluateTransitions(float timeStep)
{
    // Drawn once per call and not per link, so the formulas of all links tried see the same
    // number, and conditions such as rnd < 0.3 and rnd >= 0.3 exclude each other.
    if (ExpressionParser* parser = GetExpressionParser())
        parser->SetVariable(ExpressionVariable::Rnd, static_cast<float>(GetRuntimeRandom().Next()) * kRandomScale);
    // A NaN step counts as a peek.
    const bool peek = !(timeStep >= 0.0f);
    const StateMachineInstance* instance = template_ ? template_->GetCurrentInstance() : nullptr;
    StateMachineListener* listener = instance ? instance->GetListener() : nullptr;
    for (const auto& link : links_)
    {
        StateNode* destination = link->destination;
        StateTransition* transition = link->transition.get();
        if (!destination || !transition)
            continue;
        if (!peek && (!listener || !listener->CanFollowLink(GetId(), destination->GetId(), GroupIdOf(*this),
                                                             GroupIdOf(*destination))))
            continue;
        // Links that the listener refused, and links after the one that fires, do not get this
        // update.
        transition->Update(timeStep);
        if (!transition->HasFired())
            continue;
        // Just the followed link is reset here; the other links keep their triggers' state until
        // ResetTriggers is called for the whole state.
        if (!peek)
            transition->ResetTriggers();
        return destination;
    }
    return nullptr;
}

void StateNode::CollectSignature(StateSignature& signature) const
{
    for (const auto& link : links_)
    {
        const StateTransition& transition = *link->transition;
        if (transition.GetTriggerCount() == 0)
            continue;
        // The ids go in before it is known whether a trigger adds data. If none does, the list is
        // cut back: with 2 entries before, it grows to 4 and returns to 2.
        const std::size_t mark = signature.size();
        signature.push_back(GetId());
        signature.push_back(link->destination->GetId());
        bool appended = false;
        for (std::uint32_t slot = 0; slot < Expression::kTriggerSlots; ++slot)
        {
            if (const StateTrigger* trigger = transition.GetTrigger(slot))
                appended = trigger->AppendState(signature) || appended;
        }
        if (!appended)
            signature.resize(mark);
    }
}

std::uint32_t StateNode::MatchSignature(const StateSignature& signature) const
{
    // At least 4 entries are needed, as the link's two ids are read at indexes 2 and 3 below.
    if (signature.size() < kLinkEntry + 2)
        return 0;
    for (const auto& link : links_)
    {
        const StateTransition& transition = *link->transition;
        if (transition.GetTriggerCount() == 0 || signature[kLinkEntry] != GetId() ||
            signature[kLinkEntry + 1] != link->destination->GetId())
            continue;
        std::uint32_t accepted = 0;
        // Trigger data starts at index 4. On state 4 with a link to state 9, the list 4, 2, 4, 9
        // and what follows names that link.
        std::size_t position = kLinkEntry + 2;
        for (std::uint32_t slot = 0; slot < Expression::kTriggerSlots; ++slot)
        {
            if (StateTrigger* trigger = transition.GetTrigger(slot); trigger && trigger->ReadState(signature, position))
                ++accepted;
        }
        return accepted;
    }
    return 0;
}
