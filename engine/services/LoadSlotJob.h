#pragma once

#include "core/JobScheduler.h"

#include <cstdint>

class LocalPlatformServices;

// Reads a slot file whole into the caller's variables.
class LoadSlotJob : public ScheduledJob
{
public:
    LoadSlotJob(LocalPlatformServices& service, std::uint32_t slot, void** data, std::uint32_t* size);
    void Execute() override;

private:
    LocalPlatformServices& service_;
    std::uint32_t slot_;
    void** data_;
    std::uint32_t* size_;
};
