/*
 * Builds the whole document in memory from the template and saves it as the last step, so an early
 * return touches no file. Write makes three passes over the groups, because the reader resolves
 * text ids against what it has already read and needs groups before states and states before
 * links. StatesOf gives the last two passes the same states in the same order; WriteState and
 * WriteLinks turn them into elements, and WriteTrigger fills in a transition's triggers. Writing
 * also changes the template, as WriteLinks sorts the links of the states it visits.
 */
#include "script/StateMachineTemplateWriter.h"

#include "script/ScriptXml.h"
#include "script/StateGroup.h"
#include "script/StateLink.h"
#include "script/StateMachineNames.h"
#include "script/StateMachineTemplate.h"
#include "script/StateMachineTemplateReader.h"
#include "script/StateNode.h"
#include "script/StateTrigger.h"

#include <algorithm>

namespace
{
    // Separates the states and the links of one group from what comes before.
    constexpr const char* kGroupSeparator = "====";
}

bool StateMachineTemplateWriter::Write(const char* path)
{
    if (!path || !*path || !machine_.KeepsTexts())
        return false;
    XmlNode document(XmlNodeKind::Document);
    XmlNode& root = ScriptXml::StartScriptDocument(document, StateMachineTemplateReader::kType);
    root.SetAttribute("textid", machine_.GetTextId());
    root.SetAttribute("version", "1.0.0.0");
    for (std::uint32_t i = 0; i < machine_.GetGroupCount(); ++i)
    {
        const StateGroup& group = *machine_.GetGroup(i);
        XmlNode& element = ScriptXml::AppendElement(root, "GROUP");
        ScriptXml::SetDecimal(element, "id", group.GetId());
        element.SetAttribute("textid", group.GetTextId());
        element.SetAttribute("name", group.GetName());
    }
    for (std::uint32_t i = 0; i < machine_.GetGroupCount(); ++i)
    {
        const std::vector<StateNode*> states = StatesOf(*machine_.GetGroup(i));
        // A group without states keeps its GROUP element from the first pass but gets no
        // separator.
        if (states.empty())
            continue;
        ScriptXml::AppendComment(root, kGroupSeparator);
        for (const StateNode* state : states)
            WriteState(root, *state);
    }
    // Links wait until the states of all groups are out: a state of the first group may link to
    // one of the second, and the reader skips a link whose destination it has not met.
    for (std::uint32_t i = 0; i < machine_.GetGroupCount(); ++i)
    {
        const std::vector<StateNode*> states = StatesOf(*machine_.GetGroup(i));
        if (states.empty())
            continue;
        ScriptXml::AppendComment(root, kGroupSeparator);
        for (StateNode* state : states)
            WriteLinks(root, *state);
    }
    return ScriptXml::WriteFile(path, document);
}

std::vector<StateNode*> StateMachineTemplateWriter::StatesOf(const StateGroup& group) const
{
    std::vector<StateNode*> states;
    for (std::uint32_t i = 0; i < group.GetStateCount(); ++i)
        states.push_back(group.GetState(i));
    for (std::uint32_t i = 0; i < machine_.GetStateListCount(); ++i)
    {
        StateNode* state = machine_.GetState(i);
        // Groups are compared by address, so the group passed in must be the template's own object
        // and not a copy.
        if (state->GetGroup() == &group)
            states.push_back(state);
    }
    return states;
}

void StateMachineTemplateWriter::WriteState(XmlNode& root, const StateNode& state) const
{
    XmlNode& element = ScriptXml::AppendElement(root, "STATE");
    ScriptXml::SetDecimal(element, "id", state.GetId());
    element.SetAttribute("textid", state.GetTextId());
    element.SetAttribute("name", state.GetName());
    element.SetAttribute("group", state.GetGroup()->GetTextId());
    // Zero can be left out because the reader takes 0 for a missing value.
    if (state.GetValue() != 0.0f)
        ScriptXml::SetFixed(element, "value", state.GetValue());
    const char* type = StateNodeTypeName(state.GetType());
    // A type without a name also leaves the attribute out, so no null text is passed on.
    if (state.GetType() != SNT_PREDEFINED && type)
        element.SetAttribute("type", type);
}

void StateMachineTemplateWriter::WriteLinks(XmlNode& root, StateNode& state) const
{
    // AddLink appends without sorting, so the order is settled before the links are walked by
    // index. This is why the state is not const here.
    state.SortLinks();
    for (std::uint32_t i = 0; i < state.GetLinkCount(); ++i)
    {
        const StateLink& link = *state.GetLink(i);
        XmlNode& element = ScriptXml::AppendElement(root, "LINK");
        element.SetAttribute("srcTextId", state.GetTextId());
        element.SetAttribute("destTextId", link.destination->GetTextId());
        if (!link.transition)
            continue;
        XmlNode& transition = ScriptXml::AppendElement(element, "TRANSITION");
        // The template files formula texts under the address of the expression, so this has to be
        // the transition's own expression.
        transition.SetAttribute("expr", machine_.GetExpressionText(&link.transition->GetExpression()));
        ScriptXml::SetDecimal(transition, "pri", link.transition->GetPriority());
        for (std::uint32_t slot = 0; slot < Expression::kTriggerSlots; ++slot)
        {
            if (const StateTrigger* trigger = link.transition->GetTrigger(slot))
                WriteTrigger(transition, slot, *trigger);
        }
    }
}

void StateMachineTemplateWriter::WriteTrigger(XmlNode& transition, std::uint32_t slot, const StateTrigger& trigger)
{
    XmlNode& element = ScriptXml::AppendElement(transition, "TRIGGER");
    element.SetAttribute("slot", TriggerSlotName(slot));
    element.SetAttribute("type", TriggerTypeName(trigger.GetKind()));
    const std::uint32_t arguments = std::min(trigger.GetArgumentCount(), StateTrigger::kMaxArguments);
    for (std::uint32_t i = 0; i < arguments; ++i)
    {
        const char* name = TriggerArgumentName(i);
        switch (trigger.GetArgumentType(i))
        {
        case kTriggerArgumentFloat:
            // A zero float is left out, and the reader then leaves that argument as the new
            // trigger has it. Integers are written even when 0.
            if (trigger.GetFloatArgument(i) != 0.0f)
                ScriptXml::SetFixed(element, name, trigger.GetFloatArgument(i));
            break;
        case kTriggerArgumentInteger:
            ScriptXml::SetDecimal(element, name, trigger.GetIntArgument(i));
            break;
        default:
            // The reader has no branch for such an argument type, so this text is not parsed as a
            // number when the file is read back.
            element.SetAttribute(name, "NULL");
            break;
        }
    }
}
