#pragma once

#include "app/Module.h"

#include <cstdint>
#include <memory>

// What start-up installs in module slots 0 and 1: it only records which slot
// was filled, in the first word of its record.
class ModuleSlotObject : public Module
{
public:
    explicit ModuleSlotObject(std::int32_t slot) : Module(slot), record_{static_cast<std::uint32_t>(slot), 0} {}

    bool Start() override { return true; }
    bool Stop() override { return true; }

    std::uint32_t GetRecordNumber() const { return record_[0]; }

    // The factories of slots 0 and 1.
    static std::unique_ptr<Module> CreateSlot0() { return std::make_unique<ModuleSlotObject>(0); }
    static std::unique_ptr<Module> CreateSlot1() { return std::make_unique<ModuleSlotObject>(1); }

private:
    std::uint32_t record_[2];
};
