/*
 * Keeps five process-wide slots of owned raw module pointers and runs operations across them.
 * InstallModule fills a slot, and the root's Start and Stop reach the slot objects through
 * ForEachSlot. An object's index_ decides whether its destructor empties one slot or deletes what
 * every slot holds.
 */
#include "app/Module.h"

#include <array>

namespace
{
    std::array<Module*, Module::kSlotCount>& Slots()
    {
        static std::array<Module*, Module::kSlotCount> slots = {};
        return slots;
    }

    bool IsSlotIndex(std::int32_t index)
    {
        return index >= 0 && index < Module::kSlotCount;
    }

    // In index order; the results do not count.
    void ForEachSlot(bool (Module::*operation)())
    {
        for (Module* module : Slots())
        {
            if (module != nullptr)
                (module->*operation)();
        }
    }
}

Module::~Module()
{
    if (index_ == kRootIndex)
        DeleteAllModules();
    else if (installed_ && Slots()[static_cast<std::size_t>(index_)] == this)
        Slots()[static_cast<std::size_t>(index_)] = nullptr;
    installed_ = false;
}

bool Module::Start()
{
    if (index_ == kRootIndex)
        ForEachSlot(&Module::Start);
    return true;
}

bool Module::Stop()
{
    // A slot module has nothing of its own to stop; passing the call on to
    // its slot would only reach itself again.
    if (index_ == kRootIndex)
        ForEachSlot(&Module::Stop);
    return true;
}

bool InstallModule(std::int32_t index, ModuleFactory factory)
{
    if (!IsSlotIndex(index) || factory == nullptr)
        return false;
    Module*& slot = Slots()[static_cast<std::size_t>(index)];
    if (slot != nullptr)
    {
        Module* previous = slot;
        previous->Stop();
        slot = nullptr;
        delete previous;
    }
    std::unique_ptr<Module> created = factory();
    if (!created)
        return false;
    // The index is overwritten before the slot takes the object: a default-constructed module
    // arrives with index 5, and its destructor would otherwise delete the contents of every slot.
    created->index_ = index;
    created->installed_ = true;
    slot = created.release();
    return true;
}

bool IsModuleInstalled(std::int32_t index)
{
    return IsSlotIndex(index) && Slots()[static_cast<std::size_t>(index)] != nullptr;
}

void DeleteAllModules()
{
    for (Module*& slot : Slots())
    {
        Module* module = slot;
        // Emptied before the delete, so the module's destructor finds no match and anything it
        // looks up sees a vacant slot.
        slot = nullptr;
        delete module;
    }
}
