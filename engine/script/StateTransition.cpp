#include "script/StateTransition.h"

#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"

StateTransition::StateTransition(StateNode* source, StateNode* destination, std::int32_t priority)
    : source_(source), destination_(destination), priority_(priority)
{
}

StateTransition::~StateTransition()
{
    if (source_ && source_->GetTemplate())
        source_->GetTemplate()->ForgetExpressionText(&expression_);
}

void StateTransition::SetPriority(std::int32_t priority)
{
    priority_ = priority;
    if (source_)
        source_->SortLinks();
}

void StateTransition::ResetTriggers()
{
    expression_.ClearValue();
}
