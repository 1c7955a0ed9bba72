#pragma once

#include "core/ActiveJob.h"
#include "core/CriticalSection.h"
#include "core/LockFreeQueue.h"
#include "core/SharedRef.h"
#include "core/Thread.h"
#include "core/WorkerCycle.h"

#include <cstdint>
#include <vector>

// A worker thread named "ActiveObject" that runs posted jobs one after the
// other, in the order they were posted, and reports their end through
// ActiveJob records. Jobs still queued when it is destroyed are run before
// the destructor returns. Without a worker thread, posts run at once on the
// posting thread, one at a time.
class ActiveObject
{
public:
    explicit ActiveObject(std::uint32_t initialCapacity = 16, std::uint32_t stackSize = WorkerCycle::kStackSize);
    virtual ~ActiveObject();
    ActiveObject(const ActiveObject&) = delete;
    ActiveObject& operator=(const ActiveObject&) = delete;

    // A job without a function is not queued: the callback hears state 4 at
    // once. Otherwise a record is made when there is a callback to call.
    void Post(const JobDelegate& job, const CompletionCallback& completion = CompletionCallback{});
    // For posters that wait on or cancel the job through their own record.
    void Post(const JobDelegate& job, const SharedRef<ActiveJob>& record);

    bool HasWorker() const { return hasWorker_; }

    // One cycle of the worker thread.
    void Step();

private:
    struct Request
    {
        JobDelegate job;
        SharedRef<ActiveJob> completion;
    };

    void Enqueue(Request request);
    bool Drain();
    void RunPending();
    static void Run(const Request& request);

    LockFreeQueue<Request> queue_;
    std::vector<Request> pending_;
    // Serialises jobs run on posting threads when there is no worker.
    CriticalSection inlineLock_;
    // Auto-reset: ends the worker's idle wait early.
    Event posted_;
    Thread worker_;
    bool hasWorker_ = false;
};
