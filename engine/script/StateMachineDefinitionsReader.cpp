/*
 * Fills a template from an XML definitions file by walking the root's children once, in document
 * order. GROUP elements become groups with a layout entry, STATE elements become states of those
 * groups. A group has to stand before the states that name it, since a state looks its group up at
 * the moment it is read. Incomplete elements are skipped without failing the read.
 */
#include "script/StateMachineDefinitionsReader.h"

#include "script/ScriptXml.h"
#include "script/StateGroup.h"
#include "script/StateMachineLayout.h"
#include "script/StateMachineNames.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"
#include "vfs/DataFormat.h"

#include <memory>

bool StateMachineDefinitionsReader::Read(const char* path)
{
    if (!path || !*path)
        return false;
    const std::unique_ptr<XmlNode> document = ScriptXml::ReadFile(path, PT_NOTNEEDED);
    const XmlNode* root = ScriptXml::ScriptRoot(document.get(), kType);
    if (!root)
        return false;
    // Nothing is changed before the root is accepted, so a failed read leaves the template as it
    // was.
    machine_.GetLabel().SetName(kMachineName);
    for (const XmlNode* element = root->GetFirstChildElement(); element; element = ScriptXml::NextElement(*element))
    {
        if (element->HasValue("GROUP"))
            ReadGroup(*element);
        else if (element->HasValue("STATE"))
            ReadState(*element);
    }
    return true;
}

void StateMachineDefinitionsReader::ReadGroup(const XmlNode& element)
{
    const std::int32_t id = ScriptXml::Decimal(element, "id", -1);
    const char* textId = ScriptXml::Text(element, "textid");
    const char* name = ScriptXml::Text(element, "name");
    // A missing id reads as -1 and is refused together with negative ones; 0 is a valid id.
    if (id < 0 || !textId || !name)
        return;
    StateGroup* group = machine_.AppendGroup(std::make_unique<StateGroup>(id, textId, name));
    machine_.GetLayout().AddGroupEntry(group, StateMachineLayout::ReadColour(element));
}

void StateMachineDefinitionsReader::ReadState(const XmlNode& element)
{
    const std::int32_t id = ScriptXml::Decimal(element, "id", -1);
    const char* textId = ScriptXml::Text(element, "textid");
    const char* name = ScriptXml::Text(element, "name");
    const char* type = ScriptXml::Text(element, "type");
    StateGroup* group = machine_.FindGroupByTextId(ScriptXml::Text(element, "group"));
    if (id < 0 || !textId || !name || !type || !group)
        return;
    auto made = std::make_unique<StateNode>(&machine_, group, id, textId, name);
    StateNode* state = made.get();
    // The type goes in before the group takes the state over; the raw pointer serves the start
    // test once made has been moved from.
    state->SetType(ParseStateNodeType(type));
    group->AddState(std::move(made));
    if (state->GetType() == SNT_START)
        machine_.SetStartState(state);
}
