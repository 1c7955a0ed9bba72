/*
 * Tracks one job's run from submission to completion. Submit waits out the earlier run, marks the
 * ticket queued and hands it to the current kind's loader, or runs the job itself when no loader
 * takes it. Wait watches the pending flag, which MarkDone clears, and raises the priority on every
 * turn.
 */
#include "dal/DAL_ShedulerTicket.h"

#include "core/Platform.h"
#include "dal/DAL_ShedulerJob.h"
#include "dal/DAL_ShedulerLoader.h"


// priority_ is computed from kind_, so kind_ must stay declared before it in the class.
DAL_ShedulerTicket::DAL_ShedulerTicket(DAL_ShedulerJob* job)
    : job_(job), kind_(DAL_CurrentShedulerKind()), priority_(DAL_ShedulerLoader::NextPriority(kind_.load()))
{
}

DAL_ShedulerTicket::~DAL_ShedulerTicket()
{
    Wait();
}

void DAL_ShedulerTicket::Submit(std::uint32_t argument)
{
    Wait();
    // Marked before the push: the loader may finish the run at once, and setting the flag
    // afterwards would leave waiters spinning on a finished job.
    MarkQueued(DAL_CurrentShedulerKind(), argument);
    if (!Enqueue())
    {
        Execute();
        MarkDone();
    }
}

void DAL_ShedulerTicket::MarkQueued(DAL_ShedulerKind kind, std::uint32_t argument)
{
    kind_.store(kind, std::memory_order_release);
    argument_ = argument;
    priority_.store(DAL_ShedulerLoader::NextPriority(kind), std::memory_order_release);
    pending_.store(true, std::memory_order_release);
}

bool DAL_ShedulerTicket::Enqueue()
{
    DAL_ShedulerLoader* loader = DAL_ShedulerLoader::Instance(kind_.load(std::memory_order_acquire));
    return loader != nullptr && loader->Enqueue(this);
}

void DAL_ShedulerTicket::Wait()
{
    if (!IsPending())
        return;
    DAL_ShedulerLoader* loader = DAL_ShedulerLoader::Instance(kind_.load(std::memory_order_acquire));
    if (loader != nullptr && loader->IsLoaderThread())
    {
        // A job waits for another one queued behind it (a priority raise
        // may have put it first). A job still pending after that is the one
        // running, or one that waits for it: waiting would never end.
        loader->RunQueuedNow(this);
        return;
    }
    // Each turn lowers the priority by one step of 128, so a job queued at 65536 reaches the floor
    // of 1024 after 504 turns.
    while (IsPending())
    {
        DAL_ResumeShedulers();
        RaisePriority();
        loader = DAL_ShedulerLoader::Instance(kind_.load(std::memory_order_acquire));
        if (loader != nullptr)
            loader->Wake();
        Platform::YieldThread();
    }
}

void DAL_ShedulerTicket::RaisePriority()
{
    std::uint32_t value = priority_.load(std::memory_order_acquire);
    while (IsPending() && value > kPriorityFloor)
    {
        // A failed exchange loads the current priority into value, so the floor is tested again
        // before the next try.
        if (priority_.compare_exchange_weak(value, value - kPriorityStep, std::memory_order_acq_rel))
            return;
    }
}

void DAL_ShedulerTicket::Execute()
{
    job_->Execute(argument_);
}
