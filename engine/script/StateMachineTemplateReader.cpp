/*
 * Fills a template from the XML of a template file in one walk over the root's children. Read
 * empties the template, checks the root and the machine name, and hands the elements to ReadGroup,
 * ReadState and ReadLink, which passes a link's transitions on to ReadTriggers. Text ids are
 * looked up among what the walk has already added, so the order of elements in the file matters.
 * An incomplete group or state is passed over, while a formula error ends the walk with false.
 */
#include "script/StateMachineTemplateReader.h"

#include "script/ExpressionErrorSlot.h"
#include "script/ScriptXml.h"
#include "script/StateGroup.h"
#include "script/StateLink.h"
#include "script/StateMachineNames.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"
#include "script/StateTrigger.h"
#include "vfs/DataFormat.h"

#include <algorithm>
#include <cstring>
#include <memory>

bool StateMachineTemplateReader::Read(const char* path)
{
    if (!path || !*path)
        return false;
    // The states of a file read before name its groups, which Clear
    // deletes: they go as well.
    machine_.Clear();
    machine_.ClearStateList();
    // The old content is gone by now, so a file that fails from here on leaves the template
    // cleared.
    const std::unique_ptr<XmlNode> document = ScriptXml::ReadFile(path, PT_TML);
    const XmlNode* root = ScriptXml::ScriptRoot(document.get(), kType);
    if (!root)
        return false;
    const char* name = ScriptXml::Text(*root, "textid");
    if (!name || !*name || std::strcmp(name, kUnloadableName) == 0)
        return false;
    machine_.GetLabel().SetName(name);
    for (const XmlNode* element = root->GetFirstChildElement(); element; element = ScriptXml::NextElement(*element))
    {
        if (element->HasValue("GROUP"))
            ReadGroup(*element);
        else if (element->HasValue("STATE"))
            ReadState(*element);
        else if (element->HasValue("LINK") && !ReadLink(*element))
            return false;
    }
    machine_.SortStates();
    return true;
}

void StateMachineTemplateReader::ReadGroup(const XmlNode& element)
{
    // A missing id reads as -1, so one test refuses both a group without an id and a negative one.
    const std::int32_t id = ScriptXml::Decimal(element, "id", -1);
    const char* textId = ScriptXml::Text(element, "textid");
    if (id >= 0 && textId)
        machine_.AppendGroup(std::make_unique<StateGroup>(id, textId, ScriptXml::Text(element, "name")));
}

void StateMachineTemplateReader::ReadState(const XmlNode& element)
{
    const std::int32_t id = ScriptXml::Decimal(element, "id", -1);
    const char* textId = ScriptXml::Text(element, "textid");
    StateGroup* group = machine_.FindGroupByTextId(ScriptXml::Text(element, "group"));
    if (id < 0 || !textId || !group)
        return;
    auto made = std::make_unique<StateNode>(&machine_, group, id, textId, ScriptXml::Text(element, "name"));
    StateNode* state = made.get();
    state->SetType(ParseStateNodeType(ScriptXml::Text(element, "type")));
    state->SetValue(ScriptXml::Float(element, "value", 0.0f));
    machine_.AddState(std::move(made));
    if (state->GetType() == SNT_START)
        machine_.SetStartState(state);
    else if (state->GetType() == SNT_INTERRUPT && interrupts_ < kTableStates)
        machine_.SetInterruptState(interrupts_++, state);
    else if (state->GetType() == SNT_FLAG && flags_ < kTableStates)
        machine_.SetFlagState(flags_++, state);
}

bool StateMachineTemplateReader::ReadLink(const XmlNode& element)
{
    StateNode* source = machine_.FindStateByTextId(ScriptXml::Text(element, "srcTextId"));
    StateNode* destination = machine_.FindStateByTextId(ScriptXml::Text(element, "destTextId"));
    if (!source || !destination)
        return true;
    // A second link between the same states adds to the first one's
    // transition; a link of a state to itself is refused and ignored.
    source->AddLink(destination);
    // AddLink gives false for a repeated link as well as for a self link. Looking the link up
    // tells them apart: the first is found, the second is not.
    StateLink* link = source->FindLink(destination);
    if (!link)
        return true;
    // SetPriority below re-sorts the source's links, which moves the owning pointers but not the
    // transitions, so this reference stays valid.
    StateTransition& transition = *link->transition;
    for (const XmlNode* child = element.GetFirstChildElement(); child; child = ScriptXml::NextElement(*child))
    {
        if (!child->HasValue("TRANSITION"))
            continue;
        if (const char* formula = ScriptXml::Text(*child, "expr"))
        {
            transition.SetExpression(formula);
            // SetExpression returns nothing, so its outcome is read from the shared error slot
            // right after the call.
            if (GetExpressionErrorSlot().code != ExpressionErrorCode::kNone)
                return false;
        }
        if (child->FindAttribute("pri"))
            transition.SetPriority(ScriptXml::Decimal(*child, "pri", 0));
        ReadTriggers(transition, *child);
    }
    return true;
}

void StateMachineTemplateReader::ReadTriggers(StateTransition& transition, const XmlNode& element)
{
    for (const XmlNode* child = element.GetFirstChildElement(); child; child = ScriptXml::NextElement(*child))
    {
        const char* slot = ScriptXml::Text(*child, "slot");
        const char* type = ScriptXml::Text(*child, "type");
        if (!child->HasValue("TRIGGER") || !slot || !type)
            continue;
        StateTrigger* trigger = transition.AddTrigger(ParseTriggerSlot(slot), ParseTriggerType(type));
        // For a slot out of range or a kind without an object AddTrigger returns null; the count
        // is then 0 and no argument is read.
        const std::uint32_t arguments = trigger ? std::min(trigger->GetArgumentCount(), StateTrigger::kMaxArguments) : 0;
        for (std::uint32_t i = 0; i < arguments; ++i)
        {
            const char* name = TriggerArgumentName(i);
            if (!child->FindAttribute(name))
                continue;
            // An argument of another type is left as it is, which covers the "NULL" text that the
            // writer puts there.
            const std::int32_t argumentType = trigger->GetArgumentType(i);
            if (argumentType == kTriggerArgumentFloat)
                trigger->SetArgument(i, ScriptXml::Float(*child, name, 0.0f), 0);
            else if (argumentType == kTriggerArgumentInteger)
                trigger->SetArgument(i, 0.0f, ScriptXml::Decimal(*child, name, 0));
        }
    }
}
