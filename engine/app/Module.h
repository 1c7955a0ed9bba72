#pragma once

#include <cstdint>
#include <memory>

class Module;

// Makes the object for a module slot.
using ModuleFactory = std::unique_ptr<Module> (*)();

// An engine module: the objects of the five process-wide module slots, and
// the root (index 5), which is kept outside the slots and starts, stops and
// at its end deletes whatever they hold. Main thread only.
class Module
{
public:
    static constexpr std::int32_t kSlotCount = 5;
    static constexpr std::int32_t kRootIndex = 5;

    // The root.
    Module() = default;
    // The root deletes every slot's object; an installed module empties its
    // slot.
    virtual ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The root starts every slot's object in index order; true.
    virtual bool Start();
    // The root stops every slot's object in index order; true.
    virtual bool Stop();

    std::int32_t GetIndex() const { return index_; }
    bool IsInstalled() const { return installed_; }

protected:
    explicit Module(std::int32_t index) : index_(index) {}

private:
    friend bool InstallModule(std::int32_t index, ModuleFactory factory);

    std::int32_t index_ = kRootIndex;
    bool installed_ = false;
};

// Stops and deletes the slot's object, then puts the factory's new object
// there; the slot becomes that object's index, so even a root object
// installed in a slot is a plain slot module from then on. False for an
// index outside 0 to 4 or a null factory (nothing changes), and when the
// factory gives null (the slot stays empty).
bool InstallModule(std::int32_t index, ModuleFactory factory);
bool IsModuleInstalled(std::int32_t index);
void DeleteAllModules();
