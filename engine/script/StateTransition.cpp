/*
 * Joins a formula and its triggers to the link between two states and tells from the formula's
 * value whether the link fires. SetExpression compiles the text, stores it with the template and
 * reports the variables it reads to the source state. The template is reached through the source
 * state, and without one these last steps are left out. The triggers belong to the expression, one
 * to a slot, so adding, resetting and describing them goes through it.
 */
#include "script/StateTransition.h"

#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"
#include "script/StateTrigger.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr float kFiringMagnitude = 1.0f;

    bool HasNoObject(std::int32_t kind)
    {
        // This is a range test, so a kind whose value lies between these two is treated as having
        // no object.
        return kind >= TTT_MANUAL && kind <= TTT_STATE;
    }

    StateMachineTemplate* TemplateOf(const StateNode* state)
    {
        return state ? state->GetTemplate() : nullptr;
    }
}

StateTransition::StateTransition(StateNode* source, StateNode* destination, std::int32_t priority)
    : source_(source), destination_(destination), priority_(priority), expression_(this)
{
}

StateTransition::~StateTransition()
{
    // The text is filed under the expression's address, which a later expression may occupy, so
    // the entry has to go before the address is given up.
    if (StateMachineTemplate* machine = TemplateOf(source_))
        machine->ForgetExpressionText(&expression_);
}

void StateTransition::SetExpression(const char* text)
{
    if (!text || !*text)
        return;
    expression_.Compile(text);
    // After an error the stored text and the source state's masks stay as they were.
    if (GetExpressionErrorSlot().code != ExpressionErrorCode::kNone)
        return;
    if (StateMachineTemplate* machine = TemplateOf(source_))
        machine->StoreExpressionText(&expression_, text);
    ExpressionParser* parser = GetExpressionParser();
    if (!parser || !source_)
        return;
    std::vector<std::uint32_t> slots;
    std::vector<ExpressionVariable> variables;
    parser->GetUsedVariables(expression_.GetId(), slots, variables);
    source_->RecordUsedVariables(slots, variables);
}

void StateTransition::SetPriority(std::int32_t priority)
{
    priority_ = priority;
    // Sorting reorders the source's links at once, so a loop over those links must not call this.
    if (source_)
        source_->SortLinks();
}

bool StateTransition::HasFired() const
{
    // The sign does not matter: 1 and -2.5 fire, 0.99 does not, and neither does NaN, which
    // compares false.
    return std::fabs(expression_.GetValue()) >= kFiringMagnitude;
}

void StateTransition::ResetTriggers()
{
    for (std::uint32_t slot = 0; slot < Expression::kTriggerSlots; ++slot)
    {
        if (StateTrigger* trigger = expression_.GetTrigger(slot))
            trigger->Reset();
    }
    // HasFired looks at the stored value and not at the triggers, so the value has to be cleared
    // with them.
    expression_.ClearValue();
}

StateTrigger* StateTransition::AddTrigger(std::uint32_t slot, std::int32_t kind)
{
    if (slot >= Expression::kTriggerSlots)
        return nullptr;
    if (HasNoObject(kind))
    {
        // The slot is still declared, without an object, so null here does not mean failure as it
        // does for a slot out of range.
        expression_.DeclareTrigger(slot, nullptr);
        return nullptr;
    }
    auto trigger = std::make_unique<StateTrigger>(this, slot);
    StateTrigger* made = trigger.get();
    expression_.DeclareTrigger(slot, std::move(trigger));
    return made;
}

bool StateTransition::SetTrigger(std::uint32_t slot, std::unique_ptr<StateTrigger> trigger)
{
    // A trigger refused for its slot is destroyed on return, since the parameter owns it.
    if (slot >= Expression::kTriggerSlots || !trigger)
        return false;
    expression_.DeclareTrigger(slot, std::move(trigger));
    return true;
}

std::optional<String> StateTransition::DescribeExpression(const char* a, const char* b) const
{
    const StateMachineTemplate* machine = TemplateOf(source_);
    if (!machine || !machine->KeepsTexts())
        return std::nullopt;
    String text(machine->GetExpressionText(&expression_));
    constexpr char kLetters[Expression::kTriggerSlots] = {'A', 'B'};
    for (std::uint32_t slot = 0; slot < Expression::kTriggerSlots; ++slot)
    {
        const StateTrigger* trigger = expression_.GetTrigger(slot);
        if (!trigger)
            continue;
        const String description = trigger->Describe(a, b);
        // kLetters holds single characters and not a terminated string, so the search text is
        // given as a range of one character.
        const char* letter = &kLetters[slot];
        // The search goes on after each description, so a letter inside one
        // is left alone.
        for (std::uint32_t at = text.Find(letter, letter + 1, 0); at != String::kNotFound;
             at = text.Find(letter, letter + 1, at + description.Length()))
            text.Replace(at, 1, description.CStr(), description.Length());
    }
    return text;
}
