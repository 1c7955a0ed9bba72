#pragma once

#include "game/logic/LogicDefinition.h"
#include "game/logic/LogicValueList.h"

#include "core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class DataElement;

// The logic editor's knowledge of the condition or the action types, read
// from a definition document. Look-ups never fail: what is not defined gives
// the texts below or 0. Every text handed out is non-null, since the editor
// shows them through "%s".
class LogicDefinitionTable
{
public:
    static constexpr const char* kInvalidName = "! INVALID Action !";
    static constexpr const char* kInvalidParam = "! INVALID PARAM !";
    static constexpr const char* kMissingListText = "-ERROR-";

    // Appends the document's definitions and list entries. A file that is
    // missing or not a well-formed document leaves the table as it was.
    bool Load(const String& path);
    void Clear();

    const char* GetName(std::int32_t type) const;
    std::int32_t GetParamCount(std::int32_t type) const;
    const char* GetParamName(std::int32_t type, std::int32_t k) const;
    std::int32_t GetParamType(std::int32_t type, std::int32_t k) const;
    std::int32_t GetParamList(std::int32_t type, std::int32_t k) const;
    const LogicValueList* FindList(std::int32_t listId) const;
    // The shown text of the first entry with that value; a null list has
    // none.
    static const char* GetListText(const LogicValueList* list, std::int32_t value);

    // The definitions by position, in the document's order; positions
    // outside the table give ID 0, an empty name and no group.
    std::int32_t GetCount() const { return static_cast<std::int32_t>(definitions_.size()); }
    std::int32_t GetIdAt(std::int32_t index) const;
    const char* GetNameAt(std::int32_t index) const;
    std::int32_t GetGroupAt(std::int32_t index) const;

    // The position of the first definition of the type, or -1.
    std::int32_t IndexOf(std::int32_t type) const;
    bool Contains(std::int32_t type) const { return IndexOf(type) >= 0; }

private:
    void ReadListEntry(const DataElement& element);
    void ReadDefinition(const DataElement& element);
    const LogicDefinition* Find(std::int32_t type) const;
    const LogicDefinition* At(std::int32_t index) const;
    // Null when the type is missing or k is not one of its parameters.
    const LogicDefinition::Parameter* FindParameter(std::int32_t type, std::int32_t k) const;
    LogicValueList& ListFor(std::int32_t listId);

    std::vector<std::unique_ptr<LogicDefinition>> definitions_;
    std::vector<std::unique_ptr<LogicValueList>> lists_;
};
