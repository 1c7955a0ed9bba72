/*
 * Bounds-checks access to five owned records, which Set replaces through a factory and Get lends
 * out without giving up ownership.
 */
#include "app/ModuleInfoTable.h"

#include "app/ProcessInstance.h"

namespace
{
    bool IsEntryIndex(std::int32_t index)
    {
        return index >= 0 && index < ModuleInfoTable::kEntryCount;
    }
}

ModuleInfoTable* ModuleInfoTable::Instance()
{
    return ProcessInstance<ModuleInfoTable>::Get();
}

void ModuleInfoTable::DeleteInstance()
{
    ProcessInstance<ModuleInfoTable>::Delete();
}

bool ModuleInfoTable::Set(std::int32_t index, Factory factory)
{
    if (!IsEntryIndex(index) || factory == nullptr)
        return false;
    // A factory that returns null still counts as success: the old record is deleted and the entry
    // ends up empty.
    entries_[static_cast<std::size_t>(index)] = factory();
    return true;
}

ModuleInfoEntry* ModuleInfoTable::Get(std::int32_t index) const
{
    return IsEntryIndex(index) ? entries_[static_cast<std::size_t>(index)].get() : nullptr;
}
