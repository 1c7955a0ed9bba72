#pragma once

#include "app/ApplicationBase.h"
#include "app/Module.h"
#include "script/PropertyPoolHost.h"

#include <memory>

// The application's delegate that ticks the engine services once per frame:
// frame statistics, the file system and networking. It owns the root module,
// which starts the installed module slots and stops them again, and the
// property pools when the application asks for them.
class ServiceApplication : public ApplicationBase
{
public:
    ServiceApplication() = default;
    // Stops and deletes the root module, and with it every slot's module;
    // then the property pools go.
    ~ServiceApplication() override;

    bool Init() override;
    bool Update(float dt) override;
    bool Run() override;

    // The services of one frame, without the frame statistics.
    void TickServices(float dt);

    Module* GetModules() const { return modules_.get(); }

    // Init makes the host's pools after starting the modules.
    void SetPropertyPools(std::unique_ptr<PropertyPoolHost> host) { propertyPools_ = std::move(host); }
    PropertyPoolHost* GetPropertyPools() const { return propertyPools_.get(); }

private:
    static constexpr std::int32_t kPropertyPoolCount = 4;

    // Declared first: the modules go before the pools.
    std::unique_ptr<PropertyPoolHost> propertyPools_;
    std::unique_ptr<Module> modules_;
};
