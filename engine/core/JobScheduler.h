#pragma once

#include "core/CriticalSection.h"
#include "core/LockFreeQueue.h"
#include "core/Thread.h"
#include "core/WorkerCycle.h"

#include <cstdint>
#include <vector>

// Work handed to a JobScheduler, which runs Execute and then deletes it.
class ScheduledJob
{
public:
    virtual ~ScheduledJob() = default;
    virtual void Execute() = 0;
};

// A worker thread named "JobScheduler" that runs scheduled jobs in order and
// deletes them. Jobs still queued when it is destroyed are run before the
// destructor returns. Without a worker thread, jobs run at once on the
// scheduling thread.
class JobScheduler
{
public:
    explicit JobScheduler(std::uint32_t stackSize = WorkerCycle::kStackSize);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // Takes ownership of the job; false for null.
    bool Schedule(ScheduledJob* job);
    bool HasWorker() const { return hasWorker_; }

    // One cycle of the worker thread.
    void Step();

private:
    bool Drain();
    void RunPending();
    static void Run(ScheduledJob* job);

    LockFreeQueue<ScheduledJob*> queue_;
    std::vector<ScheduledJob*> pending_;
    CriticalSection inlineLock_;
    // Auto-reset: ends the worker's idle wait early.
    Event posted_;
    Thread worker_;
    bool hasWorker_ = false;
};
