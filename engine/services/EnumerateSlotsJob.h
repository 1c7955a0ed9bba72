#pragma once

#include "core/JobScheduler.h"

class LocalPlatformServices;

// Lists the slot files of the save folder: only names that follow the slot
// pattern exactly, so icon files and foreign files are left out. Temporary
// files of slots, left by saves cut short, are removed on the way.
class EnumerateSlotsJob : public ScheduledJob
{
public:
    EnumerateSlotsJob(LocalPlatformServices& service, bool withFileInfo);
    void Execute() override;

private:
    LocalPlatformServices& service_;
    bool withFileInfo_;
};
