/*
 * Runs posted jobs one after another on a worker thread. Post pairs a job with its completion
 * record, Enqueue pushes the pair onto the lock-free queue and wakes the worker, and Step moves
 * what is queued into pending_ and runs it as a batch. pending_ has no lock: it belongs to the
 * thread that runs Step, and to the destructor once the worker has stopped. Without a worker, or
 * when the push fails, the job runs on the posting thread under inlineLock_.
 */
#include "core/ActiveObject.h"

#include <utility>

ActiveObject::ActiveObject(std::uint32_t initialCapacity, std::uint32_t stackSize)
    : worker_("ActiveObject", &WorkerCycle::Step<ActiveObject>, this, 0, true, stackSize, -1, -1)
{
    // The batch storage and the event are made ready before the start, because Step uses both.
    pending_.reserve(initialCapacity);
    inlineLock_.Create();
    posted_.Create(nullptr, false, false);
    hasWorker_ = worker_.Start();
    worker_.Resume();
}

ActiveObject::~ActiveObject()
{
    worker_.RequestPause();
    worker_.Stop();
    // Whatever arrived after the worker's last look still runs: queued work
    // may be saved data.
    while (Drain())
        RunPending();
}

void ActiveObject::Post(const JobDelegate& job, const CompletionCallback& completion)
{
    if (job.function == nullptr)
    {
        if (completion.function != nullptr)
            completion.function(completion.object, ActiveJob::kNothingToRun);
        return;
    }
    Request request{job, SharedRef<ActiveJob>()};
    if (completion.function != nullptr && request.completion.Reset(new ActiveJob))
        request.completion->SetCallback(completion);
    Enqueue(std::move(request));
}

void ActiveObject::Post(const JobDelegate& job, const SharedRef<ActiveJob>& record)
{
    if (job.function == nullptr)
    {
        // Finishing the record here keeps a poster that waits on it from blocking for ever.
        if (record)
            record->Finish(ActiveJob::kNothingToRun);
        return;
    }
    Enqueue(Request{job, record});
}

void ActiveObject::Enqueue(Request request)
{
    if (hasWorker_)
    {
        // Kept for the inline path should the node not be allocated.
        Request fallback = request;
        if (queue_.Push(std::move(request)))
        {
            posted_.Set();
            worker_.Resume();
            return;
        }
        request = std::move(fallback);
    }
    CriticalSectionGuard guard(inlineLock_);
    Run(request);
}

bool ActiveObject::Drain()
{
    Request request;
    while (queue_.TryPop(request))
        pending_.push_back(std::move(request));
    return !pending_.empty();
}

void ActiveObject::RunPending()
{
    for (const Request& request : pending_)
        Run(request);
    pending_.clear();
}

void ActiveObject::Step()
{
    if (WorkerCycle::FindWork(worker_, posted_, [this] { return Drain(); }))
        RunPending();
}

void ActiveObject::Run(const Request& request)
{
    ActiveJob* record = request.completion.Get();
    // Cancelling is looked at only here; a request that comes once the function runs changes
    // nothing, and the record ends as kFinished.
    if (record != nullptr && record->IsCancelRequested())
    {
        record->Finish(ActiveJob::kCancelled);
        return;
    }
    request.job.function(request.job.object);
    if (record != nullptr)
        record->Finish(ActiveJob::kFinished);
}
