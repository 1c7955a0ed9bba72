#pragma once

#include "app/ApplicationBase.h"
#include "app/Module.h"

#include <memory>

// The application's delegate that ticks the engine services once per frame:
// frame statistics, the file system and networking. It owns the root module,
// which starts the installed module slots and stops them again.
class ServiceApplication : public ApplicationBase
{
public:
    ServiceApplication() = default;
    // Stops and deletes the root module, and with it every slot's module.
    ~ServiceApplication() override;

    bool Init() override;
    bool Update(float dt) override;
    bool Run() override;

    // The services of one frame, without the frame statistics.
    void TickServices(float dt);

    Module* GetModules() const { return modules_.get(); }

private:
    std::unique_ptr<Module> modules_;
};
