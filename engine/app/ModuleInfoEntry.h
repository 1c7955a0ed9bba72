#pragma once

#include <cstdint>
#include <memory>

// A plain record of the module information table: its first word names the
// module slot it describes.
struct ModuleInfoEntry
{
    std::uint32_t number = 0;
    std::uint32_t reserved = 0;

    // The factories of entries 0 and 1.
    static std::unique_ptr<ModuleInfoEntry> CreateEntry0() { return std::make_unique<ModuleInfoEntry>(); }
    static std::unique_ptr<ModuleInfoEntry> CreateEntry1()
    {
        auto entry = std::make_unique<ModuleInfoEntry>();
        entry->number = 1;
        return entry;
    }
};
