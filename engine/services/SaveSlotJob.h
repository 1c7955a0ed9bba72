#pragma once

#include "services/SlotSaveInfo.h"

#include "core/JobScheduler.h"

#include <cstdint>

class LocalPlatformServices;

// Writes a slot file, then its icon copy when the icon source exists.
class SaveSlotJob : public ScheduledJob
{
public:
    SaveSlotJob(LocalPlatformServices& service, std::uint32_t slot, const void* data, std::uint32_t size,
                const SlotSaveInfo& info);
    void Execute() override;

private:
    void CopyIcon() const;

    LocalPlatformServices& service_;
    std::uint32_t slot_;
    const void* data_;
    std::uint32_t size_;
    SlotSaveInfo info_;
};
