/*
 * Swaps the template's current instance and the parser's slot values on construction and swaps
 * them back on destruction, so nested scopes must end in reverse order of their creation.
 */
#include "script/StateUpdateScope.h"

#include "script/ExpressionParser.h"
#include "script/StateMachineInstance.h"
#include "script/StateMachineTemplate.h"

StateUpdateScope::StateUpdateScope(StateMachineTemplate& machine, StateMachineInstance& instance)
    : machine_(machine), outerInstance_(machine.GetCurrentInstance()), parser_(GetExpressionParser())
{
    machine_.SetCurrentInstance(&instance);
    if (parser_)
    {
        // The outer pointer has to be read before the next call overwrites it.
        outerSlotValues_ = parser_->GetSlotValues();
        parser_->SetSlotValues(instance.GetSlotValues());
    }
}

StateUpdateScope::~StateUpdateScope()
{
    machine_.SetCurrentInstance(outerInstance_);
    // A listener may have deleted the parser meanwhile.
    if (parser_ && parser_ == GetExpressionParser())
        parser_->SetSlotValues(outerSlotValues_);
}
