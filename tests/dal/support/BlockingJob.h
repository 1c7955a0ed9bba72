#pragma once

#include "core/Event.h"
#include "dal/DAL_ShedulerJob.h"

// Holds the loader inside its Execute until released, so that jobs queued
// behind it are seen before they run.
class BlockingJob : public DAL_ShedulerJob
{
public:
    BlockingJob()
    {
        started.Create(nullptr, false, true);
        release.Create(nullptr, false, true);
    }
    ~BlockingJob() override
    {
        Open();
        WaitUntilDone();
    }
    void Execute(std::uint32_t) override
    {
        started.Set();
        release.Wait();
    }
    // Queues the job and returns once the loader is inside it.
    void HoldLoader()
    {
        Schedule(1);
        started.Wait();
    }
    void Open() { release.Set(); }

    Event started;
    Event release;
};
