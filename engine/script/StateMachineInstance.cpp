#include "script/StateMachineInstance.h"

#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"

namespace
{
    constexpr std::size_t kSignatureRoom = 64;

    std::int32_t IdOf(const StateNode* state)
    {
        return state ? state->GetId() : 0;
    }
}

StateMachineInstance::StateMachineInstance()
{
    ResetSignature();
}

StateMachineInstance::StateMachineInstance(std::int32_t ownerId, StateMachineTemplate* machine,
                                           StateMachineListener* listener)
    : listener_(listener), ownerId_(ownerId), template_(machine)
{
    start_ = machine ? machine->GetStartState() : nullptr;
    current_ = previous_ = start_;
    ResetSignature();
}

void StateMachineInstance::Reset()
{
    if (current_)
        current_->ResetTriggers();
    // The start state is taken from the template first, so that a new start
    // state takes effect with the reset that announces it.
    start_ = template_ ? template_->GetStartState() : nullptr;
    current_ = previous_ = start_;
    ClearPending();
    ResetSignature();
}

void StateMachineInstance::SetListener(StateMachineListener* listener)
{
    if (listener)
        listener_ = listener;
}

void StateMachineInstance::ClearPending()
{
    for (float& weight : flagWeights_)
        weight = 0.0f;
    lowestPendingFlag_ = -1;
    pendingInterrupts_ = 0;
    lowestPendingInterrupt_ = -1;
}

void StateMachineInstance::ResetSignature()
{
    signature_.clear();
    signature_.reserve(kSignatureRoom);
    signature_.push_back(IdOf(current_));
    signature_.push_back(IdOf(previous_));
}
