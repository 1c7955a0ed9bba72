#pragma once

#include "app/ApplicationBase.h"

// The application's delegate that ticks the engine services once per frame:
// frame statistics, the file system and networking.
class ServiceApplication : public ApplicationBase
{
public:
    ServiceApplication() = default;
    ~ServiceApplication() override = default;

    bool Init() override;
    bool Update(float dt) override;
    bool Run() override;

    // The services of one frame, without the frame statistics.
    void TickServices(float dt);
};
