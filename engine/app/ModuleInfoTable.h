#pragma once

#include "app/ModuleInfoEntry.h"

#include <array>
#include <cstdint>
#include <memory>

// Five owned records beside the module slots, one per slot.
class ModuleInfoTable
{
public:
    static constexpr std::int32_t kEntryCount = 5;
    using Factory = std::unique_ptr<ModuleInfoEntry> (*)();

    // Made on first use; null only when memory ran out.
    static ModuleInfoTable* Instance();
    // At teardown.
    static void DeleteInstance();

    // The factory's new record replaces (and deletes) the entry. False, with
    // nothing changed, for an index outside 0 to 4 or a null factory.
    bool Set(std::int32_t index, Factory factory);
    // Null for an empty entry or an index outside the table.
    ModuleInfoEntry* Get(std::int32_t index) const;

private:
    std::array<std::unique_ptr<ModuleInfoEntry>, kEntryCount> entries_;
};
