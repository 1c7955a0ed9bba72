/*
 * Ties one formula to the global parser and feeds it from up to two triggers. Compile stores an
 * id, and Evaluate updates the triggers, passes their values on as variables and asks the parser
 * for the result of that id. The variables belong to the parser and are shared between
 * expressions, so they are set right before the formula runs.
 */
#include "script/Expression.h"

#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"
#include "script/ExpressionResult.h"
#include "script/StateTrigger.h"

#include <cstdio>

namespace
{
    constexpr ExpressionVariable kSlotVariables[Expression::kTriggerSlots] = {ExpressionVariable::A,
                                                                             ExpressionVariable::B};
}

Expression::Expression(StateTransition* owner) : owner_(owner) {}

// Defined here because deleting the triggers needs the full StateTrigger type, which the header
// only declares.
Expression::~Expression() = default;

void Expression::Compile(const char* text)
{
    ExpressionParser* parser = GetExpressionParser();
    if (!text || !*text || !parser)
        return;
    // A failed compile also replaces an earlier id, with 0.
    id_ = parser->Compile(text);
}

float Expression::Evaluate(float timeStep)
{
    ExpressionParser* parser = GetExpressionParser();
    if (!parser)
    {
        value_ = 0.0f;
        return value_;
    }
    // Without a step "A" and "B" keep what they hold.
    if (timeStep != 0.0f)
    {
        for (std::uint32_t slot = 0; slot < kTriggerSlots; ++slot)
        {
            // A slot without an object leaves its variable at the value it last got, possibly from
            // another expression.
            if (StateTrigger* trigger = triggers_[slot].get())
            {
                trigger->Update(timeStep);
                parser->SetVariable(kSlotVariables[slot], trigger->GetValue());
            }
        }
    }
    value_ = parser->Evaluate(id_);
    return value_;
}

void Expression::GetResult(ExpressionResult& out)
{
    out = ExpressionResult();
    // A step of 0 keeps the triggers from advancing, so asking for the result does not disturb
    // them.
    out.value = Evaluate(0.0f);
    const ExpressionError& slot = GetExpressionErrorSlot();
    if (slot.code != ExpressionErrorCode::kNone)
    {
        out.error = true;
        std::snprintf(out.message, sizeof(out.message), "%s", slot.text.CStr());
    }
    // Comes last, so its message replaces that of an error, while out.error stays set.
    if (id_ == 0)
    {
        out.empty = true;
        std::snprintf(out.message, sizeof(out.message), "%s", "Empty expression..");
    }
}

StateTrigger* Expression::GetTrigger(std::uint32_t slot) const
{
    return slot < kTriggerSlots ? triggers_[slot].get() : nullptr;
}

void Expression::DeclareTrigger(std::uint32_t slot, std::unique_ptr<StateTrigger> trigger)
{
    if (slot >= kTriggerSlots)
        return;
    triggers_[slot] = std::move(trigger);
    // Set for a null trigger too, so that GetTriggerCount counts the slot.
    declared_[slot] = true;
}

void Expression::RemoveTrigger(std::uint32_t slot)
{
    if (slot >= kTriggerSlots)
        return;
    triggers_[slot].reset();
    declared_[slot] = false;
}

std::uint32_t Expression::GetTriggerCount() const
{
    std::uint32_t count = 0;
    for (const bool declared : declared_)
        count += declared ? 1 : 0;
    return count;
}
