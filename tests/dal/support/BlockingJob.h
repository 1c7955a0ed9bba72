#pragma once

#include "core/Event.h"
#include "dal/DAL_ShedulerJob.h"

// Holds the loader inside its Execute until released.
class BlockingJob : public DAL_ShedulerJob
{
public:
    BlockingJob()
    {
        started.Create(nullptr, false, true);
        release.Create(nullptr, false, true);
    }
    ~BlockingJob() override { WaitUntilDone(); }
    void Execute(std::uint32_t) override
    {
        started.Set();
        release.Wait();
    }
    Event started;
    Event release;
};
