/*
 * Passes jobs to one worker thread through a queue. Schedule pushes a job and wakes the worker,
 * whose Step moves the queued jobs into pending_ and runs them there.
 */
#include "core/JobScheduler.h"

JobScheduler::JobScheduler(std::uint32_t stackSize)
    : worker_("JobScheduler", &WorkerCycle::Step<JobScheduler>, this, 0, true, stackSize, -1, -1)
{
    inlineLock_.Create();
    posted_.Create(nullptr, false, false);
    hasWorker_ = worker_.Start();
    worker_.Resume();
}

JobScheduler::~JobScheduler()
{
    // The worker is stopped first because queue_ allows one consumer and pending_ has no lock. The
    // loop then repeats, as a job it runs may schedule another.
    worker_.RequestPause();
    worker_.Stop();
    // Save-slot and score jobs must not be lost at shutdown.
    while (Drain())
        RunPending();
}

bool JobScheduler::Schedule(ScheduledJob* job)
{
    if (job == nullptr)
        return false;
    if (hasWorker_ && queue_.Push(job))
    {
        posted_.Set();
        worker_.Resume();
        return true;
    }
    CriticalSectionGuard guard(inlineLock_);
    Run(job);
    return true;
}

bool JobScheduler::Drain()
{
    ScheduledJob* job = nullptr;
    while (queue_.TryPop(job))
        pending_.push_back(job);
    return !pending_.empty();
}

void JobScheduler::RunPending()
{
    // A job that schedules another adds to queue_ and not to pending_, so this loop's iterators
    // stay valid.
    for (ScheduledJob* job : pending_)
        Run(job);
    pending_.clear();
}

void JobScheduler::Step()
{
    if (WorkerCycle::FindWork(worker_, posted_, [this] { return Drain(); }))
        RunPending();
}

void JobScheduler::Run(ScheduledJob* job)
{
    job->Execute();
    delete job;
}
