#pragma once

#include "app/Module.h"

#include <memory>

// Holds one module object for the holder's whole life.
class ModuleHolder
{
public:
    // Made on first use; null only when memory ran out.
    static ModuleHolder* Instance();
    // At teardown.
    static void DeleteInstance();

    // Deletes any object held before.
    void Hold(std::unique_ptr<Module> object) { object_ = std::move(object); }
    Module* Get() const { return object_.get(); }
    // Deletes the held object, if any.
    void Reset() { object_.reset(); }

private:
    std::unique_ptr<Module> object_;
};
