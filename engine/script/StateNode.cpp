#include "script/StateNode.h"

#include "script/StateLink.h"

#include <algorithm>

namespace
{
    constexpr std::size_t kReservedLinks = 5;
    constexpr std::uint64_t kReadsA = 1u << 0;
    constexpr std::uint64_t kReadsB = 1u << 1;
}

StateNode::StateNode(StateMachineTemplate* owner, StateGroup* group, std::int32_t id, const char* textId,
                     const char* name)
    : label_(id, textId, name), group_(group), template_(owner)
{
    links_.reserve(kReservedLinks);
}

StateNode::~StateNode() = default;

void StateNode::SetGroup(StateGroup* group)
{
    if (group)
        group_ = group;
}

bool StateNode::AddLink(StateNode* destination)
{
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
    std::stable_sort(links_.begin(), links_.end(), [](const auto& left, const auto& right) {
        return left->transition->GetPriority() > right->transition->GetPriority();
    });
}

void StateNode::RecordUsedVariables(const std::vector<std::uint32_t>& slotIndexes,
                                    const std::vector<ExpressionVariable>& variables)
{
    for (const std::uint32_t slot : slotIndexes)
    {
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
