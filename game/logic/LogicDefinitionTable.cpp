/*
 * Loads the logic editor's type definitions and value lists from a document and answers look-ups
 * on them. Load sorts the elements below the header into definitions and list entries; the getters
 * then find a definition by its type or by its position and fall back to a fixed text or 0 when
 * there is none. Searches run in load order, so the first of several equal IDs wins. Definitions
 * and lists belong to the table, and pointers to them end with Clear.
 */
#include "game/logic/LogicDefinitionTable.h"

#include "core/DataDocument.h"
#include "core/DataElement.h"
#include "core/DataElementReader.h"
#include "core/ElementAttributes.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace
{
std::optional<String> LogicDefinitionText(ElementAttributes& attributes, const char* name)
{
    // Missing texts, empty ones (which older writers left out) and the text
    // "0" all stand for no text.
    const char* text = attributes.GetString(name);
    return text != nullptr && text[0] != '\0' ? std::optional<String>(String(text)) : std::nullopt;
}

// The result points into the given text, so pass a stored one, not a temporary.
const char* LogicDefinitionTextOrEmpty(const std::optional<String>& text)
{
    return text ? text->CStr() : "";
}

// A template so that the const look-up and the one that may add a list share one search, each
// getting the matching iterator type.
template <typename Lists>
auto FindLogicValueList(Lists& lists, std::int32_t listId)
{
    return std::find_if(lists.begin(), lists.end(),
                        [listId](const std::unique_ptr<LogicValueList>& list) { return list->ListID == listId; });
}
} // namespace

// Adds to what the table already holds; call Clear first to replace it. A document that cannot be
// loaded returns false with the table untouched, while one without a header returns true and adds
// nothing.
bool LogicDefinitionTable::Load(const String& path)
{
    const std::unique_ptr<DataDocument> document = LoadDocument(path, PT_TML);
    if (!document)
        return false;
    const DataNode* root = document->GetFirstChildOfType(DataNodeType::kHeader);
    for (DataNode* node = root ? root->GetFirstChildOfType(DataNodeType::kElement) : nullptr; node != nullptr;
         node = node->GetNextSiblingOfType(DataNodeType::kElement))
    {
        // The walk visits only nodes of the element type, so AsElement is dereferenced without a
        // check. Elements with other names are skipped.
        const DataElement& element = *node->AsElement();
        if (DataNameIs(element.GetName(), "LIST"))
            ReadListEntry(element);
        else if (DataNameIs(element.GetName(), "LOGIC"))
            ReadDefinition(element);
    }
    return true;
}

void LogicDefinitionTable::ReadListEntry(const DataElement& element)
{
    ElementAttributes attributes(&element);
    LogicValueEntry entry;
    entry.Value = attributes.GetInt("Value");
    entry.Group = attributes.GetInt("Group");
    entry.GroupName = LogicDefinitionText(attributes, "GroupName");
    entry.Text = LogicDefinitionText(attributes, "Text");
    // Entries of one list may be scattered through the document.
    ListFor(attributes.GetInt("ListID")).entries.push_back(std::move(entry));
}

void LogicDefinitionTable::ReadDefinition(const DataElement& element)
{
    ElementAttributes attributes(&element);
    auto definition = std::make_unique<LogicDefinition>();
    definition->ID = attributes.GetInt("ID");
    definition->group = attributes.GetInt("group");
    // A definition has room for no more parameters than its slots.
    definition->ParamCount = std::clamp(attributes.GetInt("ParamCount"), 0, LogicDefinition::kMaxParams);
    definition->Name = LogicDefinitionText(attributes, "Name");
    // The document numbers parameters from 1 and the slots from 0: PName1, pType1 and pList1 fill
    // slot 0. The attributes of a LogicCommand, in contrast, count from 0.
    for (std::int32_t k = 0; k < definition->ParamCount; ++k)
    {
        char name[24];
        LogicDefinition::Parameter& parameter = definition->params[static_cast<std::size_t>(k)];
        std::snprintf(name, sizeof name, "PName%d", k + 1);
        parameter.PName = LogicDefinitionText(attributes, name);
        std::snprintf(name, sizeof name, "pType%d", k + 1);
        parameter.pType = attributes.GetInt(name);
        std::snprintf(name, sizeof name, "pList%d", k + 1);
        parameter.pList = attributes.GetInt(name);
    }
    // Equal IDs are not filtered out. A second definition with the same ID can be reached by
    // position, but not by type.
    definitions_.push_back(std::move(definition));
}

LogicValueList& LogicDefinitionTable::ListFor(std::int32_t listId)
{
    const auto found = FindLogicValueList(lists_, listId);
    if (found != lists_.end())
        return **found;
    // The first entry of a list creates it. Each list has its own allocation, so pointers from
    // FindList survive when lists_ grows.
    return *lists_.emplace_back(std::make_unique<LogicValueList>(listId));
}

void LogicDefinitionTable::Clear()
{
    definitions_.clear();
    lists_.clear();
}

const LogicDefinition* LogicDefinitionTable::Find(std::int32_t type) const
{
    // IndexOf gives -1 for an unknown type, which At turns into null.
    return At(IndexOf(type));
}

const LogicDefinition* LogicDefinitionTable::At(std::int32_t index) const
{
    // Has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return definitions_[static_cast<std::size_t>(index)].get();
}

const LogicDefinition::Parameter* LogicDefinitionTable::FindParameter(std::int32_t type, std::int32_t k) const
{
    const LogicDefinition* definition = Find(type);
    // Checked against the definition's own count, not the slots: with a ParamCount of 3, k = 3
    // yields null although the array has room for it.
    if (definition == nullptr || k < 0 || k >= definition->ParamCount)
        return nullptr;
    return &definition->params[static_cast<std::size_t>(k)];
}

std::int32_t LogicDefinitionTable::IndexOf(std::int32_t type) const
{
    const auto found = std::find_if(definitions_.begin(), definitions_.end(),
                                    [type](const std::unique_ptr<LogicDefinition>& definition) {
                                        return definition->ID == type;
                                    });
    return found != definitions_.end() ? static_cast<std::int32_t>(found - definitions_.begin()) : -1;
}

const char* LogicDefinitionTable::GetName(std::int32_t type) const
{
    const LogicDefinition* definition = Find(type);
    // Tells two cases apart: an unknown type gives kInvalidName, a known type without a name gives
    // an empty text.
    return definition != nullptr ? LogicDefinitionTextOrEmpty(definition->Name) : kInvalidName;
}

std::int32_t LogicDefinitionTable::GetParamCount(std::int32_t type) const
{
    const LogicDefinition* definition = Find(type);
    // With 0 for an unknown type, a loop over its parameters simply does not run.
    return definition != nullptr ? definition->ParamCount : 0;
}

const char* LogicDefinitionTable::GetParamName(std::int32_t type, std::int32_t k) const
{
    const LogicDefinition::Parameter* parameter = FindParameter(type, k);
    return parameter != nullptr ? LogicDefinitionTextOrEmpty(parameter->PName) : kInvalidParam;
}

std::int32_t LogicDefinitionTable::GetParamType(std::int32_t type, std::int32_t k) const
{
    const LogicDefinition::Parameter* parameter = FindParameter(type, k);
    // 0 is neither kInteger nor kFloat, so an unknown parameter counts as one that can be neither
    // shown nor edited.
    return parameter != nullptr ? parameter->pType : 0;
}

std::int32_t LogicDefinitionTable::GetParamList(std::int32_t type, std::int32_t k) const
{
    const LogicDefinition::Parameter* parameter = FindParameter(type, k);
    // 0 means that the parameter has no list, the same answer as for an unknown parameter.
    return parameter != nullptr ? parameter->pList : 0;
}

const LogicValueList* LogicDefinitionTable::FindList(std::int32_t listId) const
{
    const auto found = FindLogicValueList(lists_, listId);
    return found != lists_.end() ? found->get() : nullptr;
}

// Accepts null, so the result of FindList can be passed straight in. A matching entry without a
// text gives an empty text, not kMissingListText.
const char* LogicDefinitionTable::GetListText(const LogicValueList* list, std::int32_t value)
{
    if (list == nullptr)
        return kMissingListText;
    const auto found = std::find_if(list->entries.begin(), list->entries.end(),
                                    [value](const LogicValueEntry& entry) { return entry.Value == value; });
    return found != list->entries.end() ? LogicDefinitionTextOrEmpty(found->Text) : kMissingListText;
}

std::int32_t LogicDefinitionTable::GetIdAt(std::int32_t index) const
{
    const LogicDefinition* definition = At(index);
    // A definition may itself have the ID 0, so this result alone does not prove that the index
    // was out of range.
    return definition != nullptr ? definition->ID : 0;
}

const char* LogicDefinitionTable::GetNameAt(std::int32_t index) const
{
    const LogicDefinition* definition = At(index);
    // Unlike GetName, a bad index and a missing name look the same here: both give an empty text.
    return definition != nullptr ? LogicDefinitionTextOrEmpty(definition->Name) : "";
}

std::int32_t LogicDefinitionTable::GetGroupAt(std::int32_t index) const
{
    const LogicDefinition* definition = At(index);
    // 0 stands for no menu group, so an index out of range reads as ungrouped.
    return definition != nullptr ? definition->group : 0;
}
