#pragma once

#include "core/JobScheduler.h"

class LocalPlatformServices;

// Lists the slot files of the save folder: only names that follow the slot
// pattern exactly, so icon files and foreign files are left out.
class EnumerateSlotsJob : public ScheduledJob
{
public:
    EnumerateSlotsJob(LocalPlatformServices& service, bool withFileInfo);
    void Execute() override;

private:
    LocalPlatformServices& service_;
    bool withFileInfo_;
};
