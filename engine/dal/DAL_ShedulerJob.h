#pragma once

#include "dal/DAL_ShedulerTicket.h"

#include <cstdint>

// Work a resource does on the device's loader thread. A derived class must
// WaitUntilDone in its own destructor: once it is gone the loader can no
// longer run its Execute.
class DAL_ShedulerJob
{
public:
    DAL_ShedulerJob();
    virtual ~DAL_ShedulerJob();
    DAL_ShedulerJob(const DAL_ShedulerJob&) = delete;
    DAL_ShedulerJob& operator=(const DAL_ShedulerJob&) = delete;

    // Queues the job with an argument for Execute, after its previous run.
    virtual void Schedule(std::uint32_t argument);
    virtual void WaitUntilDone();
    virtual void RaisePriority();
    // The work; runs on the loader thread.
    virtual void Execute(std::uint32_t argument) = 0;

    const DAL_ShedulerTicket& GetTicket() const { return ticket_; }

private:
    DAL_ShedulerTicket ticket_;
};

// Ask the loaders to pause, or withdraw that request. The GL loader keeps
// running queued jobs either way.
void DAL_PauseShedulers();
void DAL_ResumeShedulers();
