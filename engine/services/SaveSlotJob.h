#pragma once

#include "services/SlotSaveInfo.h"

#include "core/JobScheduler.h"

#include <cstdint>
#include <vector>

class LocalPlatformServices;

// Writes a slot file, then its icon copy when the icon source exists. The
// bytes are copied when the job is queued: the caller may free or reuse its
// buffer (a game shutting down, a second save) before the worker runs it.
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
    std::vector<std::uint8_t> data_;
    SlotSaveInfo info_;
};
